/*
 * Cuts page text at the first occurrence of exact markers. A missing marker, or a miss in an
 * earlier step, gives a not-found cut, so a chain of steps fails as a whole.
 */
#include "online/TextCut.h"

TTextCut TTextCut::after(QStringView marker) const {
    if (!m_found)
        return {};
    const qsizetype at = m_text.indexOf(marker);
    if (at < 0)
        return {};
    return TTextCut(m_text.sliced(at + marker.size()));
}

TTextCut TTextCut::upTo(QStringView marker) const {
    if (!m_found)
        return {};
    const qsizetype at = m_text.indexOf(marker);
    if (at < 0)
        return {};
    return TTextCut(m_text.first(at));
}

TTextCut TTextCut::trimmed() const {
    return m_found ? TTextCut(TrimControls(m_text)) : TTextCut();
}

QStringView TrimControls(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Text made only of characters up to U+0020 ends with begin equal to end, which gives an empty
    // slice.
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.sliced(begin, end - begin);
}

// With separator ",", "a,b," gives "a" and "b". With withRest it also gives the empty text after
// the last comma. "a" alone gives nothing without withRest and "a" with it.
QList<QStringView> SplitPieces(QStringView text, QStringView separator, bool withRest) {
    QList<QStringView> pieces;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(separator); at >= 0; at = text.indexOf(separator, from)) {
        pieces.append(text.sliced(from, at - from));
        from = at + separator.size();
    }
    if (withRest)
        pieces.append(text.sliced(from));
    return pieces;
}
