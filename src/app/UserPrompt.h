#pragma once

#include <QString>
#include <QStringList>

// The one way core code asks the user something or tells them something. The
// desktop program answers through message boxes and dialogs; tests answer
// through TRecordingPrompt and read back what was shown.
class TUserPrompt {
public:
    enum class Icon { Information, Warning, Error, Question };

    virtual ~TUserPrompt() = default;

    // A message box with one OK button. Titles: "错误", "提示", "警告".
    virtual void showMessage(Icon icon, const QString& title, const QString& text) = 0;
    // A Yes/No question; true for Yes. "No" is preselected unless defaultYes.
    virtual bool askYesNo(const QString& title, const QString& text, bool defaultYes = false) = 0;

    void error(const QString& text) { showMessage(Icon::Error, QStringLiteral("错误"), text); }
    void hint(const QString& text) { showMessage(Icon::Information, QStringLiteral("提示"), text); }
    void warning(const QString& text) { showMessage(Icon::Warning, QStringLiteral("警告"), text); }
};

// Records every message and answers questions from a queue (No when empty).
class TRecordingPrompt : public TUserPrompt {
public:
    struct TShown {
        Icon icon;
        QString title;
        QString text;
    };

    void showMessage(Icon icon, const QString& title, const QString& text) override
    {
        shown.push_back({icon, title, text});
    }
    bool askYesNo(const QString& title, const QString& text, bool) override
    {
        shown.push_back({Icon::Question, title, text});
        return answers.isEmpty() ? false : answers.takeFirst();
    }

    QList<TShown> shown;
    QList<bool> answers;
};
