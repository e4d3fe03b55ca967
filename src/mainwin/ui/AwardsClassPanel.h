#pragma once

#include "mainwin/FilmListSql.h"

#include <QWidget>

class QComboBox;
class QListWidget;
class TDatabase;

// The "获奖影片" classification tab: award, view ("按届查看" / "按奖项查看"), kind
// and period drop-downs over a one-column list of periods or categories.
// Choosing a list row marks its films and hands the classification over.
class TAwardsClassPanel : public QWidget {
    Q_OBJECT

public:
    TAwardsClassPanel(TDatabase& database, QWidget* parent = nullptr);

    // Fills the award drop-down and selects its first entry.
    void fillAwards();

signals:
    void classificationChosen(const TFilmListSql& sql);

private:
    void onAwardChanged();
    void rebuildGrid();
    void onRowChosen();

    TDatabase& m_database;
    QComboBox* m_award;
    QComboBox* m_view;
    QComboBox* m_kind;
    QComboBox* m_period;
    QListWidget* m_grid;
    bool m_filling = false;
};
