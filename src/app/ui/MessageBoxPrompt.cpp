/*
 * Implements the prompt interface with modal QMessageBox dialogs over m_parent, relabelling the
 * standard buttons with Chinese captions.
 */
#include "app/ui/MessageBoxPrompt.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

// Information, and any value not listed, gives the Information icon.
QMessageBox::Icon ToBoxIcon(TUserPrompt::Icon icon) {
    switch (icon) {
    case TUserPrompt::Icon::Warning:
        return QMessageBox::Warning;
    case TUserPrompt::Icon::Error:
        return QMessageBox::Critical;
    case TUserPrompt::Icon::Question:
        return QMessageBox::Question;
    case TUserPrompt::Icon::Information:
        break;
    }
    return QMessageBox::Information;
}

} // namespace

void TMessageBoxPrompt::showMessage(Icon icon, const QString& title, const QString& text) {
    QMessageBox box(ToBoxIcon(icon), title, text, QMessageBox::Ok, m_parent);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

bool TMessageBoxPrompt::askYesNo(const QString& title, const QString& text, bool defaultYes) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                    m_parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否"));
    // Enter picks No unless defaultYes is set. Any result other than Yes gives false.
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}
