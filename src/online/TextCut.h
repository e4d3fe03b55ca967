#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// A piece of a page found by exact, case-sensitive substring search, the way
// the page readers work (no HTML parser: the sites' markup is too loose for
// one and the readers only need a few fixed markers). Each step narrows the
// piece; a marker that is missing makes the piece "not found", every later
// step keeps it so, and a piece not found reads as empty text. A cut refers to
// the page text and must not outlive it.
class TTextCut {
public:
    TTextCut() = default; // not found
    explicit TTextCut(QStringView text)
        : m_text(text)
        , m_found(true) {}

    // The text after the first occurrence of marker.
    TTextCut after(QStringView marker) const;
    // The text before the first occurrence of marker.
    TTextCut upTo(QStringView marker) const;
    // after(open), then upTo(close).
    TTextCut between(QStringView open, QStringView close) const { return after(open).upTo(close); }
    // Without spaces and control characters at both ends.
    TTextCut trimmed() const;

    bool found() const { return m_found; }
    bool contains(QStringView marker) const { return m_found && m_text.contains(marker); }
    QStringView view() const { return m_text; }
    QString text() const { return m_found ? m_text.toString() : QString(); }

private:
    QStringView m_text;
    bool m_found = false;
};

// The text without characters up to U+0020 (spaces, line breaks, control
// characters) at both ends. Unlike QString::trimmed it keeps no-break and
// ideographic spaces, which belong to the text on these pages.
QStringView TrimControls(QStringView text);

// The pieces of text before each separator; with withRest also the text after
// the last one (then a text without separator is one piece).
QList<QStringView> SplitPieces(QStringView text, QStringView separator, bool withRest);
