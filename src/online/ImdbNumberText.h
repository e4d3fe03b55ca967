#pragma once

#include <QString>

// The IMDb number a collector typed or pasted: "tt0449851", "0449851" or a
// title page's address (a 6-digit number there is padded to 7). Returns the
// 7 digits, or an empty text when the input gives no 7-digit number.
QString ImdbNumberFromUserText(const QString& text);
