/*
 * Asks for a class name for one fixed node and adds it under that node. save first compares the
 * trimmed name with the node's existing classes and refuses an exact duplicate by throwing a
 * TRefusal. That refusal goes to the same handler as a refusal from addClass, so in both cases the
 * dialog stays open with focus on the box. After accept, classId() holds the ID that addClass
 * returned.
 */
#include "reference/ui/MyCustom_add_PopFrm.h"

#include "app/Failure.h"
#include "app/UserPrompt.h"
#include "reference/MyCategories.h"
#include "reference/Refusal.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TMyCustom_add_PopFrm::TMyCustom_add_PopFrm(TMyCategories& categories, TUserPrompt& prompt,
                                           int nodeId, const QString& nodeName, QWidget* parent)
    : QDialog(parent)
    , m_categories(categories)
    , m_prompt(prompt)
    , m_nodeId(nodeId)
    , m_nodeName(nodeName)
    , m_edit(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("新增分类"));
    setObjectName(QStringLiteral("MyCustom_add_PopFrm"));
    m_edit->setObjectName(QStringLiteral("edt_Name"));
    m_edit->setMinimumWidth(260);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("保存"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btn_Save"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btn_Cancel"));
    // With no default button, Enter in the box calls save only once, through returnPressed.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, [this] { save(); });
    connect(m_edit, &QLineEdit::returnPressed, this, [this] { save(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("新增 [%1] 分类：").arg(nodeName), this));
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
}

bool TMyCustom_add_PopFrm::save() {
    const QString name = m_edit->text().trimmed();
    try {
        // The comparison is exact and case-sensitive on the trimmed text. An empty name is not
        // refused here.
        for (const TCategoryClass& existing : m_categories.classes(m_nodeId))
            if (existing.name == name)
                throw TRefusal(
                    QStringLiteral("“%1”在 [%2] 中已经存在，不能重复！").arg(name, m_nodeName));
        m_classId = m_categories.addClass(m_nodeId, name);
    } catch (const TRefusal& refusal) {
        m_prompt.hint(refusal.text());
        m_edit->setFocus();
        return false;
    } catch (const std::exception& error) {
        // Any other error is reported as a failure and leaves the dialog open without focusing the
        // box.
        ReportFailure(m_prompt, QStringLiteral("无法增加分类。"), error);
        return false;
    }
    accept();
    return true;
}
