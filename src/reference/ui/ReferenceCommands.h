#pragma once

#include <QObject>
#include <functional>

class QWidget;
class TDatabase;
class TDictionaryTable;
class TMainCommands;
class TUserPrompt;

// The main window's commands that open the reference data: "硬盘管理",
// "我的分类" and every entry of the "数据字典" menu. The window says how to
// close its film list before the catalogue's structure changes, and what to
// read again afterwards.
class TReferenceCommands : public QObject {
    Q_OBJECT

public:
    struct THooks {
        // Ends every cursor on the film views (they are re-created).
        std::function<void()> closeFilmList;
        // The reference data changed; categories: the classification's
        // structure too (the list's columns, the trees).
        std::function<void(bool categories)> changed;
    };

    TReferenceCommands(TMainCommands& commands, TDatabase& database, TUserPrompt& prompt,
                       QWidget* window, THooks hooks);

    void connectCommands();
    void openHardDisks();
    void openMyCategories();
    void openDictionary(const TDictionaryTable& table);

private:
    TMainCommands& m_commands;
    TDatabase& m_db;
    TUserPrompt& m_prompt;
    QWidget* m_window;
    THooks m_hooks;
};
