/*
 * A one-line path entry whose OK closes the window only when the trimmed text names an existing
 * folder; Ask runs it modally and returns that path, or nothing on cancel.
 */
#include "acquire/ui/AddMovieBySearchHD_Dir_AddFrm.h"

#include "app/UserPrompt.h"
#include "app/ui/UserFont.h"
#include "platform/PathUtils.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TAddMovieBySearchHD_Dir_AddFrm::TAddMovieBySearchHD_Dir_AddFrm(TUserPrompt& prompt, QWidget* parent)
    : QDialog(parent)
    , m_prompt(prompt)
    , m_path(new QLineEdit(this)) {
    setObjectName(QStringLiteral("TAddMovieBySearchHD_Dir_AddFrm"));
    setWindowTitle(QStringLiteral("请输入搜索路径"));
    m_path->setObjectName(QStringLiteral("edt_Path"));
    m_path->setMinimumWidth(380);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("btn_OK"));
    cancel->setObjectName(QStringLiteral("btn_Cancel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("路径："), this));
    layout->addWidget(m_path);
    layout->addWidget(buttons);
    connect(ok, &QPushButton::clicked, this, &TAddMovieBySearchHD_Dir_AddFrm::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyUserFont(this);
}

// The text is trimmed, so leading or trailing spaces neither fail the folder check nor reach the
// caller.
QString TAddMovieBySearchHD_Dir_AddFrm::path() const {
    return m_path->text().trimmed();
}

void TAddMovieBySearchHD_Dir_AddFrm::confirm() {
    // The path is converted to slashes before the check. An empty entry is not a folder either, so
    // it also gets the warning and the window stays open.
    if (!QFileInfo(ToSlashSeparators(path())).isDir()) {
        m_prompt.warning(QStringLiteral("文件夹：%1 不存在，请检查！").arg(path()));
        return;
    }
    accept();
}

// The window lives on the stack for the single exec call, and path is read before it is destroyed.
std::optional<QString> TAddMovieBySearchHD_Dir_AddFrm::Ask(QWidget* parent, TUserPrompt& prompt) {
    TAddMovieBySearchHD_Dir_AddFrm window(prompt, parent);
    if (window.exec() != Accepted)
        return std::nullopt;
    return window.path();
}
