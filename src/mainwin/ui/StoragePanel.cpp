/*
 * Shows where a film's copy is kept: a bold caption, a form of eight value rows and a list of
 * burned discs. The constructor builds the widgets once and ends with clear(1). showCopy fills,
 * and clear empties, the values and the disc list, and both then call applyLayout, which sets the
 * caption, the visible rows and the panel height from the save mode. value() reads a row back only
 * while that row is shown.
 */
#include "mainwin/ui/StoragePanel.h"

#include "mainwin/FilmDetails.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Indexed by Field, so the order must match the enum. "碟数：" captions both CdCount and BurnCount;
// no save mode shows both rows.
const char* const FieldCaptions[] = {"碟片类型：", "碟数：",     "保存位置：", "购买日期：",
                                     "价格：",     "硬盘卷标：", "碟片：",     "碟数："};
// The burned-disc layout needs room for its list of discs.
constexpr int BurnedDiscsHeight = 217;
} // namespace

TStoragePanel::TStoragePanel(QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("pnl_Storage"));
    setFrameShape(QFrame::StyledPanel);
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("lbl_StorageCaption"));
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    m_form = new QFormLayout;
    m_form->setContentsMargins(0, 0, 0, 0);
    m_form->setVerticalSpacing(2);
    for (int field = 0; field < FieldCount; ++field) {
        m_values[field] = new QLabel(this);
        m_values[field]->setTextFormat(Qt::PlainText);
        m_values[field]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // A long folder is cut at the panel's edge instead of widening it.
        m_values[field]->setMinimumWidth(1);
        // Rows are added in Field order, so setRowVisible(field) and isRowVisible(field) address
        // the row of m_values[field].
        m_form->addRow(QString::fromUtf8(FieldCaptions[field]), m_values[field]);
    }
    m_burns = new QTreeWidget(this);
    m_burns->setObjectName(QStringLiteral("lst_Burns"));
    m_burns->setRootIsDecorated(false);
    m_burns->setHeaderLabels(
        {QStringLiteral("碟片"), QStringLiteral("保存位置"), QStringLiteral("备注")});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(2);
    layout->addWidget(m_caption);
    layout->addLayout(m_form);
    layout->addWidget(m_burns, 1);
    // Sets a caption, row set and height from save mode 1 before any copy is shown.
    clear(1);
}

void TStoragePanel::applyLayout(int saveMode) {
    // Any mode other than 0 or 2 is treated as 1: for example, -1 or 5 gives the hard-disk layout.
    m_saveMode = saveMode == 0 || saveMode == 2 ? saveMode : 1;
    m_caption->setText(StoragePanelCaption(m_saveMode));
    for (int field = 0; field < FieldCount; ++field) {
        // Mode 0 shows the five disc rows CdType to CdPrice, mode 1 only HardDisk, and mode 2
        // BurnDisk and BurnCount.
        const bool shown = m_saveMode == 0   ? field <= CdPrice
                           : m_saveMode == 1 ? field == HardDisk
                                             : field == BurnDisk || field == BurnCount;
        m_form->setRowVisible(field, shown);
    }
    m_burns->setVisible(m_saveMode == 2);
    if (m_saveMode == 2)
        setFixedHeight(BurnedDiscsHeight);
    else {
        // Clears the height pinned by an earlier layout before the natural height of the rows now
        // shown is measured.
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        setFixedHeight(sizeHint().height());
    }
}

void TStoragePanel::showCopy(const TCopyStorage& copy) {
    // Must keep Field order: cdName goes into the CdType row.
    const QString values[FieldCount] = {copy.cdName,       copy.cdCount,  copy.cdLocation,
                                        copy.cdDate,       copy.cdPrice,  copy.hardDiskName,
                                        copy.burnDiskName, copy.burnCount};
    for (int field = 0; field < FieldCount; ++field)
        m_values[field]->setText(values[field]);
    // Empties the list first, so switching copies does not add the new discs to the old ones.
    m_burns->clear();
    for (const TBurnedDisc& disc : copy.burns)
        new QTreeWidgetItem(m_burns, {disc.name, disc.location, disc.note});
    // The layout comes last, so the rows follow this copy's save mode whatever the previous one
    // was.
    applyLayout(copy.saveMode);
}

void TStoragePanel::clear(int saveMode) {
    for (QLabel* value : m_values)
        value->clear();
    m_burns->clear();
    applyLayout(saveMode);
}

QString TStoragePanel::caption() const {
    return m_caption->text();
}

// Because hidden rows are skipped, "碟数：" gives CdCount in mode 0, BurnCount in mode 2 and an empty
// string in mode 1.
QString TStoragePanel::value(const QString& caption) const {
    for (int field = 0; field < FieldCount; ++field)
        if (m_form->isRowVisible(field) && caption == QString::fromUtf8(FieldCaptions[field]))
            return m_values[field]->text();
    return {};
}
