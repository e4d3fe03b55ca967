/*
 * Keeps a QMenu of sort choices in step with the browser's sort. rebuild puts the choices in one
 * exclusive action group, each action's data being its sort ID and -1 standing for the multi-key
 * dialog. choose applies the choice, and every choice schedules a rebuild so that the checks show
 * the sort actually in force.
 */
#include "mainwin/ui/SortMenu.h"

#include "app/Failure.h"
#include "app/ui/UserFont.h"
#include "mainwin/FilmBrowser.h"
#include "mainwin/SortKeys.h"
#include "mainwin/ui/MultiSortFrm.h"

#include <QActionGroup>
#include <QMenu>

TSortMenu::TSortMenu(QMenu& menu, TFilmBrowser& browser, TDatabase& database, TUserPrompt& prompt,
                     QWidget& dialogParent)
    : QObject(&dialogParent)
    , m_menu(menu)
    , m_browser(browser)
    , m_database(database)
    , m_prompt(prompt)
    , m_dialogParent(dialogParent) {}

void TSortMenu::rebuild() {
    if (m_group)
        m_group->deleteLater();
    m_menu.clear();
    auto* group = new QActionGroup(&m_menu);
    m_group = group;
    QAction* multi = m_menu.addAction(QStringLiteral("多条件组合排序..."));
    multi->setCheckable(true);
    multi->setData(-1);
    group->addAction(multi);
    m_menu.addSeparator();
    const TFilmSort& sort = m_browser.query().sort();
    multi->setChecked(sort.multi);
    for (const TSortMenuEntry& entry : SortMenuEntries(m_database)) {
        QAction* item = m_menu.addAction(entry.caption);
        item->setCheckable(true);
        item->setData(entry.id);
        // Each ID is compared as text with sortById: a single-key sort on ID 5 checks the item
        // whose ID is 5, while a multi-key sort checks only the multi-key item.
        item->setChecked(!sort.multi && sort.sortById == QString::number(entry.id));
        group->addAction(item);
    }
    connect(group, &QActionGroup::triggered, this,
            [this](QAction* item) { choose(item->data().toInt()); });
}

void TSortMenu::rebuildLater() {
    // The chosen item is still delivering its signal: the menu it belongs to
    // is rebuilt once that is over.
    QMetaObject::invokeMethod(this, &TSortMenu::rebuild, Qt::QueuedConnection);
}

void TSortMenu::choose(int sortId) {
    RunCommand(m_prompt, QStringLiteral("无法改变排序。"), [&] {
        // The rebuild is scheduled first, so the menu is rebuilt even when the dialog is cancelled
        // or the sort fails, which puts the check back on the sort in force.
        rebuildLater();
        if (sortId >= 0) {
            m_browser.sortByKey(sortId);
        } else {
            TMultiSortFrm dialog(m_database, m_prompt, &m_dialogParent);
            ApplyUserFont(&dialog);
            if (dialog.exec() != QDialog::Accepted)
                return;
            m_browser.sortByKeys(dialog.choice());
        }
        emit sorted();
    });
}

void TSortMenu::toggleDirection() {
    RunCommand(m_prompt, QStringLiteral("无法改变排序。"), [&] {
        m_browser.toggleDirection();
        emit sorted();
    });
}
