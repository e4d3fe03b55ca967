#pragma once

#include <QList>
#include <QString>

#include <climits>

class TDatabase;

// A row of the person picker.
struct TPersonPickRow {
    int id = 0;
    QString imdbId, name, englishName;
    bool operator==(const TPersonPickRow&) const = default;
};

// The person picker's search, a screen at a time: with an empty text every
// person, else those whose pinyin initials, Chinese or English name contain
// the text in any letter case; by ID. The text is matched as typed ("'", "%"
// and "_" are plain characters). Each screen is read by ID after the last one
// handed out, so a catalogue of 100,000 people costs one screen per call, not
// the whole table.
class TPersonSearch {
public:
    static constexpr int ScreenRows = 200;

    TPersonSearch(TDatabase& database, const QString& text);

    const QString& text() const { return m_text; }
    bool atEnd() const { return m_atEnd; }
    // The next rows (nothing once at the end). Catalogue failures are thrown.
    QList<TPersonPickRow> next(int count = ScreenRows);

private:
    TDatabase& m_database;
    QString m_text;
    bool m_atEnd = false;
    int m_lastId = INT_MIN;
};
