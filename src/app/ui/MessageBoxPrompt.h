#pragma once

#include "app/UserPrompt.h"

class QWidget;

// Answers core code's questions with message boxes over a parent window.
class TMessageBoxPrompt : public TUserPrompt {
public:
    explicit TMessageBoxPrompt(QWidget* parent = nullptr)
        : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    void showMessage(Icon icon, const QString& title, const QString& text) override;
    bool askYesNo(const QString& title, const QString& text, bool defaultYes = false) override;

private:
    QWidget* m_parent;
};
