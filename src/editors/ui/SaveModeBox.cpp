/*
 * Builds a group box with three radio buttons for the copy's storage kind, and a control panel for
 * each kind. The radio IDs 0, 1 and 2 index both the captions and the panels. A click on a radio
 * calls showSaveMode, which shows only the matching panel. Callers fill and read the public
 * controls directly. Until showSaveMode is first called, no radio is checked and all three panels
 * are shown.
 */
#include "editors/ui/SaveModeBox.h"

#include "widgets/FormControls.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

TSaveModeBox::TSaveModeBox(QWidget* parent)
    : QGroupBox(QStringLiteral("保存方式"), parent) {
    setObjectName(QStringLiteral("grp_Coll_SaveMode"));
    saveModes = new QButtonGroup(this);
    auto* radios = new QHBoxLayout;
    // The position in this array is the button ID: 0 for the bought disc, 1 for the hard disk, 2
    // for burned discs. showSaveMode uses the same numbers for the panels.
    const QString captions[] = {QStringLiteral("购买的光盘"), QStringLiteral("硬盘保存"),
                                QStringLiteral("刻录保存")};
    for (int mode = 0; mode < 3; ++mode) {
        auto* radio = new QRadioButton(captions[mode], this);
        // The radio buttons are named rb_Coll_SaveMode0 to rb_Coll_SaveMode2, after their IDs.
        radio->setObjectName(QStringLiteral("rb_Coll_SaveMode%1").arg(mode));
        saveModes->addButton(radio, mode);
        radios->addWidget(radio);
    }
    radios->addStretch(1);
    // idClicked fires only on a user click. The setChecked call inside showSaveMode does not emit
    // it, so showSaveMode is never re-entered.
    connect(saveModes, &QButtonGroup::idClicked, this, &TSaveModeBox::showSaveMode);

    // The panels must exist before the layout below adds them. All three get stretch 1, but only
    // one is visible after showSaveMode.
    buildDiscPanel();
    buildHardDiskPanel();
    buildBurnPanel();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(radios);
    layout->addWidget(discPanel, 1);
    layout->addWidget(hardDiskPanel, 1);
    layout->addWidget(burnPanel, 1);
}

void TSaveModeBox::buildDiscPanel() {
    discPanel = Named(new QWidget(this), "pnl_Coll_Disc");
    cdType = Combo(discPanel, "cbb_Coll_CD_Type");
    cdCount = Named(new QSpinBox(discPanel), "spe_Coll_CD_Count");
    // The disc count accepts 0 to 9999.
    cdCount->setRange(0, 9999);
    cdLocation = Combo(discPanel, "cbb_Coll_CD_Location", true);
    cdDate = DateBox(discPanel, "de_Coll_CD_Date");
    cdPrice = Money(discPanel, "cur_Coll_CD_Price", QStringLiteral("￥"));
    auto* disc = new QGridLayout(discPanel);
    disc->setContentsMargins(0, 0, 0, 0);
    disc->addWidget(new QLabel(QStringLiteral("碟片类型："), discPanel), 0, 0);
    disc->addWidget(cdType, 0, 1);
    disc->addWidget(new QLabel(QStringLiteral("碟数："), discPanel), 0, 2);
    disc->addWidget(cdCount, 0, 3);
    disc->addWidget(new QLabel(QStringLiteral("保存位置："), discPanel), 1, 0);
    // The storage location spans grid columns 1 to 3, the whole width after its label.
    disc->addWidget(cdLocation, 1, 1, 1, 3);
    disc->addWidget(new QLabel(QStringLiteral("购买日期："), discPanel), 2, 0);
    disc->addWidget(cdDate, 2, 1);
    disc->addWidget(new QLabel(QStringLiteral("价格："), discPanel), 2, 2);
    disc->addWidget(cdPrice, 2, 3);
    // Only the two field columns stretch, so the labels keep their natural width. The empty row 3
    // takes any spare height and keeps the fields at the top.
    disc->setColumnStretch(1, 1);
    disc->setColumnStretch(3, 1);
    disc->setRowStretch(3, 1);
}

void TSaveModeBox::buildHardDiskPanel() {
    hardDiskPanel = Named(new QWidget(this), "pnl_Coll_HD");
    hardDisk = Combo(hardDiskPanel, "cbb_Coll_HD_HDList");
    hardDiskManager = Button(hardDiskPanel, "btn_Coll_HDManager", QStringLiteral("硬盘管理"));
    auto* disk = new QGridLayout(hardDiskPanel);
    disk->setContentsMargins(0, 0, 0, 0);
    disk->addWidget(new QLabel(QStringLiteral("选择硬盘："), hardDiskPanel), 0, 0);
    disk->addWidget(hardDisk, 0, 1);
    disk->addWidget(hardDiskManager, 0, 2);
    disk->setColumnStretch(1, 1);
    // The empty row 1 takes the spare height, so the disk chooser stays at the top of its panel.
    disk->setRowStretch(1, 1);
}

void TSaveModeBox::buildBurnPanel() {
    burnPanel = Named(new QWidget(this), "pnl_Coll_Burn");
    burnType = Combo(burnPanel, "cbb_Coll_Burn_Type");
    burnCount = Named(new QSpinBox(burnPanel), "spe_Coll_Burn_Count");
    burnCount->setRange(0, 9999);
    auto* discs = Named(new QGroupBox(QStringLiteral("碟片编号"), burnPanel), "grp_Coll_Burn_Disk");
    burns = List(discs, "lst_Coll_Burn_DiskList",
                 {QStringLiteral("碟片编号"), QStringLiteral("保存位置"), QStringLiteral("备注")});
    // The Edit and Delete buttons act on one burned disc at a time.
    burns->setSelectionMode(QAbstractItemView::SingleSelection);
    burnAdd = Button(discs, "btn_Coll_Burn_Add", QStringLiteral("增加"));
    burnEdit = Button(discs, "btn_Coll_Burn_Edit", QStringLiteral("编辑"));
    burnDelete = Button(discs, "btn_Coll_Burn_Del", QStringLiteral("删除"));
    auto* discButtons = new QVBoxLayout;
    // The three buttons stack beside the list, with a stretch that keeps them at the top.
    for (QPushButton* button : {burnAdd, burnEdit, burnDelete})
        discButtons->addWidget(button);
    discButtons->addStretch(1);
    auto* discsLayout = new QHBoxLayout(discs);
    discsLayout->addWidget(burns, 1);
    discsLayout->addLayout(discButtons);
    auto* burned = new QGridLayout(burnPanel);
    burned->setContentsMargins(0, 0, 0, 0);
    burned->addWidget(new QLabel(QStringLiteral("碟片类型："), burnPanel), 0, 0);
    burned->addWidget(burnType, 0, 1);
    burned->addWidget(new QLabel(QStringLiteral("碟数："), burnPanel), 0, 2);
    burned->addWidget(burnCount, 0, 3);
    // The disc group spans all four columns. Row 1's stretch gives it all the remaining height.
    burned->addWidget(discs, 1, 0, 1, 4);
    burned->setColumnStretch(1, 1);
    burned->setColumnStretch(3, 1);
    burned->setRowStretch(1, 1);
}

void TSaveModeBox::showSaveMode(int mode) {
    // A mode outside 0–2 finds no button and leaves the radios as they were, but all three panels
    // are hidden.
    if (QAbstractButton* radio = saveModes->button(mode))
        radio->setChecked(true);
    discPanel->setVisible(mode == 0);
    hardDiskPanel->setVisible(mode == 1);
    burnPanel->setVisible(mode == 2);
}

int TSaveModeBox::saveMode() const {
    // Returns -1 until a radio is checked.
    return saveModes->checkedId();
}
