#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class TDatabase;

// One person's fields as the artist editor shows them.
struct TArtistFields {
    QString name; // Chinese name
    QString englishName, imdbId, birthday, biography;
    QByteArray photo; // JPEG; empty: no photo
    bool operator==(const TArtistFields&) const = default;
};

// The artist editor's work on the person table: reading the person edited,
// checking and storing what the user typed. A new person gets the largest
// ID + 1. Catalogue failures are thrown (TDbError).
class TArtistEditor {
public:
    // personId 0: a new person (until it is saved).
    TArtistEditor(TDatabase& database, int personId);

    bool isNew() const { return m_new; }
    // The person edited; after saving a new one, their new ID.
    int personId() const { return m_personId; }

    // The stored person; nothing for a new one or when the row is gone.
    std::optional<TArtistFields> load() const;

    // Why the fields cannot be stored, for the user; empty when they can. Both
    // names empty gives the editor's own hint; then an IMDb number that is not
    // all digits and texts too long for their columns.
    QString saveProblem(const TArtistFields& fields) const;

    // Why the IMDb number cannot be asked for or stored: it must be the digits
    // after "nm" (the service is asked by them, the web links are built on them).
    static QString imdbProblem(const QString& imdbId);

    // Stores the fields (names, number and birthday trimmed, the biography as
    // typed, the pinyin initials of the trimmed Chinese name, PHOTO NULL
    // without a photo) in one committed statement; gives the person's ID.
    int save(const TArtistFields& fields);

private:
    TDatabase& m_database;
    int m_personId;
    bool m_new;
};

// The hint when a person has neither a Chinese nor an English name.
extern const QString ArtistNameMissing;
