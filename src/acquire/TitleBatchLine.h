#pragma once

#include <QString>
#include <QStringList>

// One line of the typed list of films to add: a title to search for, the
// address of an IMDb title page, or nothing.
struct TTitleBatchLine {
    enum TKind { Empty, Title, Address };

    TKind kind = Empty;
    QString text;   // the line, trimmed
    QString imdbId; // an address's 7-digit number; empty when it names none
};

// Either scheme counts as an address (a page copied from the browser's
// address bar is https today); any other non-blank text is a title.
TTitleBatchLine ParseTitleBatchLine(const QString& line);

// The list box's text as lines, whatever line ends it was typed with.
QStringList TitleBatchLines(const QString& text);
