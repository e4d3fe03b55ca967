#pragma once

#include <QList>
#include <QString>

class TDatabase;

// One column of the film list: the view column it shows, its caption and the
// width the list view starts with. `format` is the display format of numbers
// ("#,##0.0" …; empty = as stored).
struct TFilmListColumn {
    QString name;    // column name in the list view ("MyCustomCol_<id>" for categories)
    QString caption; // header text, also what the column chooser offers
    QString field;   // V_FILM column, upper case
    int width = 75;
    QString format;
};

// The 62 standard columns of the list view, in their initial order.
const QList<TFilmListColumn>& StandardFilmListColumns();

// The standard columns followed by one column per leaf of the user's own
// classification (DICT_MYCUSTOM rows without children), read from the catalogue.
// A leaf whose column already exists is not added twice.
QList<TFilmListColumn> FilmListColumns(TDatabase& database);

// Columns the views need besides the list's own (film ID, cover, rating picture).
const QStringList& FilmListKeyFields();
