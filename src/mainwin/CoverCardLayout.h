#pragma once

#include "app/Settings.h"

#include <QList>
#include <QString>

// One text or picture row of a cover card.
struct TCoverCardRow {
    QString key;         // its key in the settings section "CoverViewItem"
    QString caption;     // "类型：" …; empty for the title
    QString field;       // V_FILM column
    QString besideField; // shown after the value on the same row (sort number)
    bool ratingPicture = false;
    int layer = 0; // vertical order on the card
};

// The rows a card shows, top to bottom (the cover picture is always above
// them). Without items only title, year with sort number, genre and rating
// picture are shown. Otherwise each known key shows or hides its row and its
// position in the section (counting unknown keys too) is the row's layer.
QList<TCoverCardRow> CoverCardRows(const QList<TCoverViewItem>& items);
