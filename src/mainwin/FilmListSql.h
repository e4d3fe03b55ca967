#pragma once

#include <QString>

// The three statements of one classification of the film list and its caption
// for the status bar. They are built by the program from its own constants and
// IDs, never from text typed or downloaded.
struct TFilmListSql {
    QString top;         // " Select * from v_film …"
    QString countSum;    // one row, column FilmSum
    QString capacitySum; // one row, column CAPACITY (gigabytes)
    QString caption;     // "影片类型：剧情"; empty for all films
    // The same rows as `top`, narrow: " from … where …" with the film as `a`
    // and its copy as `b`, so that the list's order can be read without the
    // view's joins (which make the engine walk every film). Empty when the
    // classification has no such form; filters are added to it like to `top`.
    QString keyRows;
};

// All films of the catalogue.
TFilmListSql AllFilmsSql();

// Adds a condition to a classification statement: right after the awards
// join clause when there is one, else with " and " after an existing where,
// else as a new " where ".
QString AddFilmCondition(const QString& sql, const QString& condition);

// The three statements narrowed to an archive and/or a hard disk (IDs as
// numbers; 0 matches nothing, which is what an unknown name must give).
// Archive first, then the disk; a filter that is not chosen adds nothing.
TFilmListSql FilterFilmListSql(TFilmListSql sql, const QString& archiveId,
                               const QString& hardDiskId);
