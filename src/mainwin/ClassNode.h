#pragma once

#include <QList>
#include <QString>

// One node of a classification tree as the catalogue gives it, before any
// widget shows it. `category` nodes carry the category icon; the others (the
// leaf icon) each select films. A node's text is what its selection works from.
struct TClassNode {
    QString text;
    bool category = false;
    QList<TClassNode> children;
};
