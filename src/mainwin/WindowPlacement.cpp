/*
 * Clamps the stored size to the available area first, then either centres the rectangle or clamps
 * its stored top-left corner so the whole rectangle stays inside.
 */
#include "mainwin/WindowPlacement.h"

#include <QtGlobal>

QRect FitWindowToScreen(const QRect& stored, const QRect& available, bool hasPosition) {
    if (available.isEmpty())
        return stored;
    const int width = qBound(1, stored.width(), available.width());
    const int height = qBound(1, stored.height(), available.height());
    QRect placed(0, 0, width, height);
    if (!hasPosition) {
        placed.moveCenter(available.center());
        return placed;
    }
    // The upper bound keeps the far edge inside. With available left 0 and right 1919 and a width
    // of 800, left can be at most 1919 - 800 + 1 = 1120.
    placed.moveTopLeft(
        QPoint(qBound(available.left(), stored.left(), available.right() - width + 1),
               qBound(available.top(), stored.top(), available.bottom() - height + 1)));
    return placed;
}
