#pragma once

#include <QObject>

class QMenu;
class QWidget;
class TDatabase;
class TFilmBrowser;
class TUserPrompt;

// The sort button's menu: "多条件组合排序..." and the sort keys offered in
// DICT_SORT (most used first), the current one checked. Choosing one re-opens
// the film list in that order.
class TSortMenu : public QObject {
    Q_OBJECT

public:
    TSortMenu(QMenu& menu, TFilmBrowser& browser, TDatabase& database, TUserPrompt& prompt,
              QWidget& dialogParent);

    // Fills the menu from the catalogue and the current sort.
    void rebuild();
    // The sort button itself: the direction of a single-key sort turns round.
    void toggleDirection();

signals:
    // The list was re-opened in a new order.
    void sorted();

private:
    void choose(int sortId);
    void rebuildLater();

    QMenu& m_menu;
    TFilmBrowser& m_browser;
    TDatabase& m_database;
    TUserPrompt& m_prompt;
    QWidget& m_dialogParent;
    QObject* m_group = nullptr;
};
