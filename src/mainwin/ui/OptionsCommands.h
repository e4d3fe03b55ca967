#pragma once

#include <QObject>

#include <functional>

class QWidget;
class TDatabase;
class TMainCommands;
class TUserPrompt;
struct TOptionsSettings;

// The main window's "首选项" and "代理设置". The options dialog shows the
// double-click actions the window uses and changes them, and the colour
// scheme, in the running window at once.
class TOptionsCommands : public QObject {
    Q_OBJECT

public:
    // inUse: the window's own copy of the "Options" settings.
    TOptionsCommands(TMainCommands& commands, TDatabase& database, TUserPrompt& prompt,
                     QWidget* window, std::function<TOptionsSettings&()> inUse);

    void connectCommands();
    // Result of the dialog: QDialog::Accepted after a save.
    int openOptions();
    int openProxy();

private:
    TMainCommands& m_commands;
    TDatabase& m_db;
    TUserPrompt& m_prompt;
    QWidget* m_window;
    std::function<TOptionsSettings&()> m_inUse;
};
