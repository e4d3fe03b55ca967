/*
 * Builds and runs the dialog for one hard disk record. The constructor lays out the form, and
 * load() fills the brand, capacity and interface lists from the register; for a nonzero id it also
 * copies the stored disk into the fields. The brand and interface lists end with an extra entry,
 * and choosing it calls addToList(), which opens that dictionary's own add dialog and then refills
 * the list. save() gathers the fields through collected() and passes them to the register. On
 * success it keeps the returned ID in m_id and closes with OK; a refusal shows its text and moves
 * focus to the rejected field.
 */
#include "reference/ui/HDManagerPropertyFrm.h"

#include "app/Failure.h"
#include "app/UserPrompt.h"
#include "reference/DictionaryEditor.h"
#include "reference/Refusal.h"
#include "reference/ui/DictionaryPropertyFrm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Text of the last entry in the brand and interface lists. Picking it opens the add dialog, and
// collected() stores it as no choice (ID 0).
const QString More = QStringLiteral("……");

QLineEdit* Edit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QComboBox* Box(const char* name, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// Gives the ID stored as item data of the current entry, or 0 when nothing is selected (index -1).
// The More entry carries no data, so its toInt() also yields 0.
int ChosenId(const QComboBox* box) {
    return box->currentIndex() >= 0 ? box->currentData().toInt() : 0;
}

} // namespace

THDManagerPropertyFrm::THDManagerPropertyFrm(TDatabase& database, TUserPrompt& prompt, int id,
                                             QWidget* parent)
    : QDialog(parent)
    , m_db(database)
    , m_register(database)
    , m_prompt(prompt)
    , m_id(id) {
    setWindowTitle(id == 0 ? QStringLiteral("新增资料") : QStringLiteral("修改资料"));
    setObjectName(QStringLiteral("HDManagerPropertyFrm"));
    build();
    // load() is handed to RunCommand together with the message shown when reading the lists or the
    // disk fails.
    RunCommand(m_prompt, QStringLiteral("无法读取硬盘资料。"), [this] { load(); });
}

void THDManagerPropertyFrm::build() {
    auto* title = new QLabel(QStringLiteral("硬盘的详细资料"), this);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    title->setFont(bold);

    m_name = Edit("edt_Name", this);
    m_brand = Box("cbb_Brand", this);
    m_capacity = Box("cbb_Capacity", this);
    m_interface = Box("cbb_Interface", this);
    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("dte_PurchaseDate"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The earliest date stands for "none" and shows empty.
    m_date->setMinimumDate(QDate(1900, 1, 1));
    // QDateEdit shows the special value text whenever the date equals the minimum. load() sets
    // that date for a disk without a valid purchase date, and collected() reads it back as no
    // date.
    m_date->setSpecialValueText(QStringLiteral(" "));
    m_price = Edit("edt_Price", this);
    m_vendors = Edit("edt_Vendors", this);
    m_model = Edit("edt_Model", this);
    m_sn = Edit("edt_SN", this);
    m_pn = Edit("edt_PN", this);
    m_warranty = Edit("edt_Warranty", this);
    m_remarks = Edit("edt_Remarks", this);

    auto* form = new QFormLayout;
    const std::pair<const char*, QWidget*> rows[] = {
        {"卷标：", m_name},      {"品牌：", m_brand},    {"容量：", m_capacity},
        {"接口：", m_interface}, {"购买日期：", m_date}, {"价格：", m_price},
        {"经销商：", m_vendors}, {"型号：", m_model},    {"SN码：", m_sn},
        {"PN码：", m_pn},        {"质保：", m_warranty}, {"备注：", m_remarks}};
    // Keeps the fields in form order for the Enter chain below. Only line edits are wired as
    // sources: Enter in the price field moves to the vendors field, and Enter in the remarks
    // field, the last, goes nowhere.
    QList<QWidget*> order;
    for (const auto& [label, field] : rows) {
        form->addRow(QString::fromUtf8(label), field);
        order << field;
    }
    // Enter moves on to the next field.
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        if (auto* edit = qobject_cast<QLineEdit*>(order[i]))
            connect(edit, &QLineEdit::returnPressed, order[i + 1],
                    [next = order[i + 1]] { next->setFocus(); });
    m_name->setMinimumWidth(260);

    // activated fires only on a user's choice, not on the setCurrentIndex calls in load() or
    // fillList(), so refilling a list never reopens the add dialog.
    connect(m_brand, &QComboBox::activated, this, [this](int index) {
        if (m_brand->itemText(index) == More)
            addToList(m_brand, QStringLiteral("DICT_HD_BRAND"));
    });
    connect(m_interface, &QComboBox::activated, this, [this](int index) {
        if (m_interface->itemText(index) == More)
            addToList(m_interface, QStringLiteral("DICT_HD_INTERFACETYPE"));
    });

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("保存"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btn_Save"));
    // Auto-default is off on both buttons, so Enter in a line edit only moves focus as wired above
    // and does not press Save.
    ok->setAutoDefault(false);
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btn_Cancel"));
    cancel->setAutoDefault(false);
    // Save calls save() rather than accept(), so the dialog stays open when the register refuses
    // the record.
    connect(ok, &QPushButton::clicked, this, [this] { save(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Stores each ID as item data, appends the More entry when asked, and leaves nothing selected.
// Callers then select an entry through findData().
void THDManagerPropertyFrm::fillList(QComboBox* box, const QList<std::pair<int, QString>>& entries,
                                     bool more) {
    box->clear();
    for (const auto& [id, text] : entries)
        box->addItem(text, id);
    if (more)
        box->addItem(More);
    box->setCurrentIndex(-1);
}

void THDManagerPropertyFrm::load() {
    fillList(m_brand, m_register.brands(), true);
    fillList(m_capacity, m_register.capacities(), false);
    fillList(m_interface, m_register.interfaces(), true);
    // Today is the default date for a new disk, and also when the ID is not found; an existing
    // disk overwrites it below.
    m_date->setDate(QDate::currentDate());
    if (m_id == 0)
        return;
    const auto row = m_register.row(m_id);
    // When the register no longer finds the ID, the form stays as for a new disk but m_id keeps
    // the old ID.
    if (!row)
        return;
    const THardDisk& disk = row->disk;
    m_name->setText(disk.name);
    // A brand or interface ID of 0 or less selects nothing. An ID missing from the list also gets
    // -1 from findData(), so it shows empty as well.
    m_brand->setCurrentIndex(disk.brandId > 0 ? m_brand->findData(disk.brandId) : -1);
    m_capacity->setCurrentIndex(m_capacity->findData(disk.capacityId));
    m_interface->setCurrentIndex(disk.interfaceId > 0 ? m_interface->findData(disk.interfaceId)
                                                      : -1);
    // An invalid purchase date maps to the minimum date, which displays blank.
    m_date->setDate(disk.purchaseDate.isValid() ? disk.purchaseDate : m_date->minimumDate());
    m_price->setText(disk.price);
    m_vendors->setText(disk.vendors);
    m_model->setText(disk.model);
    m_sn->setText(disk.sn);
    m_pn->setText(disk.pn);
    m_warranty->setText(disk.warranty);
    m_remarks->setText(disk.remarks);
}

// Runs the dictionary dialog for a new entry, then refills the box whatever the outcome, so the
// list is current and More stays last. An accepted dialog selects the new entry by writtenId(). A
// cancelled one leaves nothing selected rather than the More entry just picked. Any box other than
// m_brand is refilled as the interface list.
void THDManagerPropertyFrm::addToList(QComboBox* box, const QString& table) {
    RunCommand(m_prompt, QStringLiteral("无法增加。"), [&] {
        TDictionaryEditor editor(m_db, *FindDictionaryTable(table));
        TDictionaryPropertyFrm dialog(editor, m_prompt, 0, this);
        const bool added = dialog.exec() == QDialog::Accepted;
        fillList(box, box == m_brand ? m_register.brands() : m_register.interfaces(), true);
        box->setCurrentIndex(added ? box->findData(dialog.writtenId()) : -1);
    });
}

THardDisk THDManagerPropertyFrm::collected() const {
    THardDisk disk;
    disk.id = m_id;
    disk.name = m_name->text();
    // A selected More entry is stored as brand ID 0, the same as no choice.
    disk.brandId = m_brand->currentText() == More ? 0 : ChosenId(m_brand);
    disk.capacityId = ChosenId(m_capacity);
    disk.interfaceId = m_interface->currentText() == More ? 0 : ChosenId(m_interface);
    // Only a date later than the minimum is kept; the minimum itself leaves purchaseDate unset.
    if (m_date->date() > m_date->minimumDate())
        disk.purchaseDate = m_date->date();
    disk.price = m_price->text();
    disk.vendors = m_vendors->text();
    disk.model = m_model->text();
    disk.sn = m_sn->text();
    disk.pn = m_pn->text();
    disk.warranty = m_warranty->text();
    disk.remarks = m_remarks->text();
    return disk;
}

bool THDManagerPropertyFrm::save() {
    try {
        // The register returns the written ID. Keeping it in m_id makes writtenId() report a newly
        // added disk's ID, and any later collected() from this dialog carries that ID.
        m_id = m_register.save(collected());
    } catch (const TRefusal& refusal) {
        m_prompt.hint(refusal.text());
        // The refusal names the rejected column. Only NAME, CAPACITYID and PRICE move focus; other
        // refusals just show the hint.
        if (refusal.field() == u"NAME")
            m_name->setFocus();
        else if (refusal.field() == u"CAPACITYID")
            m_capacity->setFocus();
        else if (refusal.field() == u"PRICE")
            m_price->setFocus();
        return false;
    } catch (const std::exception& error) {
        // Any other exception is reported with the save-failure message, and the dialog stays open
        // with the entered values.
        ReportFailure(m_prompt, QStringLiteral("无法保存硬盘资料。"), error);
        return false;
    }
    accept();
    return true;
}
