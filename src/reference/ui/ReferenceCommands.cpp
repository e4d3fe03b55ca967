/*
 * Connects the main window's actions to modal editors of the reference data. Each editor is opened
 * with exec, and the changed hook is called afterwards, with true only after the classification
 * editor. Every action runs its editor under RunCommand with an empty message. connectCommands is
 * meant to run once: a second call would connect each action again, and each editor would then
 * open twice.
 */
#include "reference/ui/ReferenceCommands.h"

#include "app/Failure.h"
#include "mainwin/ui/MainCommands.h"
#include "reference/DictionaryTable.h"
#include "reference/ui/DictionaryListFrm.h"
#include "reference/ui/HDManagerFrm.h"
#include "reference/ui/MyCustomFrm.h"

#include <QAction>
#include <QMenu>

TReferenceCommands::TReferenceCommands(TMainCommands& commands, TDatabase& database,
                                       TUserPrompt& prompt, QWidget* window, THooks hooks)
    : QObject(window)
    , m_commands(commands)
    , m_db(database)
    , m_prompt(prompt)
    , m_window(window)
    , m_hooks(std::move(hooks)) {}

void TReferenceCommands::connectCommands() {
    // on marks a named command as available and connects its action to a member function. For
    // example, "HardDisks" is connected to openHardDisks.
    const auto on = [this](const char* name, void (TReferenceCommands::*open)()) {
        m_commands.setAvailable(QLatin1String(name));
        connect(m_commands.action(QLatin1String(name)), &QAction::triggered, this,
                [this, open] { RunCommand(m_prompt, QString(), [&] { (this->*open)(); }); });
    };
    on("HardDisks", &TReferenceCommands::openHardDisks);
    on("MyCustomEditor", &TReferenceCommands::openMyCategories);
    m_commands.setAvailable(QStringLiteral("Dictionaries"));
    for (QAction* entry : m_commands.menu(QStringLiteral("Dictionaries"))->actions()) {
        // Menu entries are matched to dictionary tables by their visible text. An entry with no
        // matching table is left as it was and gets no connection.
        const TDictionaryTable* table = FindDictionaryTable(entry->text());
        if (!table)
            continue;
        entry->setEnabled(true);
        connect(entry, &QAction::triggered, this, [this, table] {
            RunCommand(m_prompt, QString(), [&] { openDictionary(*table); });
        });
    }
}

void TReferenceCommands::openHardDisks() {
    THDManagerFrm window(m_db, m_prompt, m_window);
    window.exec();
    m_hooks.changed(false);
}

void TReferenceCommands::openMyCategories() {
    // Nodes bring and take columns of the film views: no list may read them
    // while the editor is open.
    m_hooks.closeFilmList();
    // The editor is a local object, so it is destroyed before changed(true) asks the window to
    // read the structure again.
    TMyCustomFrm window(m_db, m_prompt, m_window);
    window.exec();
    m_hooks.changed(true);
}

void TReferenceCommands::openDictionary(const TDictionaryTable& table) {
    TDictionaryListFrm window(m_db, table, m_prompt, m_window);
    window.exec();
    m_hooks.changed(false);
}
