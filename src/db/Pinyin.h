#pragma once

#include <QString>

// Pinyin-initials keys. Beside each searchable Chinese title or name the
// catalogue stores a key made of the upper-case first letter of each Chinese
// character's pinyin reading plus the text's ASCII letters and digits, so that
// typing "zgdy" finds 中国电影.

// The key of a text, at most 255 characters. Chinese characters give the
// initial of their reading ("?" when the reading table has none), ASCII and
// full-width letters and digits are kept (ASCII upper-cased, full-width in
// their own case), circled and other numbered signs give their number, Greek
// letters their Latin transcription; anything else is dropped.
QString PinyinInitials(const QString& text);

// The syllable the reading table gives the GBK double-byte code (lead, trail):
// lower case, without tone, "v" standing for "ü". Empty when it has none.
QString PinyinSyllable(uchar lead, uchar trail);
