#pragma once

#include "db/Decimal.h"

#include <QByteArrayView>
#include <QFile>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

// Readers of IMDb's non-commercial data files (title.ratings, title.basics,
// title.akas): tab-separated text with a header line, "\N" for a missing
// value, plain or gzipped (told by the file's first bytes, not its name). The
// real files hold millions of lines, so they are read line by line through a
// fixed buffer and never held whole. A line that does not have its file's
// fields is skipped and counted; a file that cannot be read to its end (a
// damaged or cut-off gzip stream) stops the reader with an error.

// The number of a title ("tt0111161" → 111161); 0 when the text is not one.
quint32 ImdbTitleNumber(QByteArrayView text);
// The number of an IMDb number as the catalogue keeps it ("0111161", also
// "tt0111161"); 0 when the text is not one.
quint32 CatalogueImdbNumber(const QString& text);

// The lines of a data file, without their ends ("\n" or "\r\n").
class TDatasetLines {
public:
    explicit TDatasetLines(const QString& path);
    ~TDatasetLines();
    TDatasetLines(const TDatasetLines&) = delete;
    TDatasetLines& operator=(const TDatasetLines&) = delete;

    // False when the file cannot be opened (error() says why).
    bool open();
    // The next line; the view holds until the next call. False at the end of
    // the file, or on a read error (then error() is not empty).
    bool next(QByteArrayView& line);

    // How much of the file (its stored, maybe compressed bytes) was read.
    qint64 position() const;
    qint64 size() const;
    const QString& error() const { return m_error; }

private:
    struct TInflater;
    bool fill();
    bool fillPlain(char* to, qsizetype room, qsizetype& got);
    bool fillInflated(char* to, qsizetype room, qsizetype& got);
    bool fail(const QString& message, const QString& detail);

    QFile m_file;
    std::unique_ptr<TInflater> m_inflater; // only for a gzipped file
    QByteArray m_buffer;
    qsizetype m_begin = 0; // the next line's first byte
    qsizetype m_end = 0;   // past the last byte read into the buffer
    bool m_atEnd = false;
    QString m_error;
};

// What the three readers share: the lines, the header check and the counts.
class TImdbDatasetFile {
public:
    const QString& path() const { return m_path; }
    // Opens the file and checks its header line; false (error() says why) when
    // it cannot be read or is not the file it should be.
    bool open();
    const QString& error() const;
    bool failed() const { return !error().isEmpty(); }

    qint64 rowsRead() const { return m_rowsRead; } // good lines returned so far
    qint64 malformedLines() const { return m_malformed; }
    // Share of the file read so far, 0 to 1.
    double share() const;

protected:
    // kind is the file's name without its ends, e.g. "title.ratings".
    TImdbDatasetFile(const QString& path, const char* kind, QByteArrayView header, int fields);
    ~TImdbDatasetFile() = default;

    // The next line's fields, split at tabs; lines with another number of
    // fields are counted as malformed and skipped. False at the end.
    bool nextFields();
    // Called by a reader when it returns a row or refuses a line.
    void counted(bool good) { ++(good ? m_rowsRead : m_malformed); }

    QByteArrayView field(int index) const { return m_fields[index]; }

private:
    QString m_path;
    const char* m_kind;
    TDatasetLines m_lines;
    QByteArrayView m_header;
    int m_fieldCount;
    QByteArrayView m_fields[9];
    qint64 m_rowsRead = 0;
    qint64 m_malformed = 0;
    QString m_error; // the header's refusal
};

// title.ratings: tconst, averageRating, numVotes.
struct TImdbRating {
    quint32 number = 0;
    TDecimal rating;
    qint64 votes = 0;
};

class TImdbRatingsFile : public TImdbDatasetFile {
public:
    explicit TImdbRatingsFile(const QString& path);
    bool next(TImdbRating& row);
};

// title.basics: tconst, titleType, primaryTitle, originalTitle, isAdult,
// startYear, endYear, runtimeMinutes, genres. Missing numbers are 0.
struct TImdbTitleBasics {
    quint32 number = 0;
    QString titleType;
    QString primaryTitle;
    QString originalTitle;
    bool adult = false;
    int startYear = 0;
    int endYear = 0;
    int runtimeMinutes = 0;
    QStringList genres; // English names, e.g. "Drama"
};

class TImdbBasicsFile : public TImdbDatasetFile {
public:
    explicit TImdbBasicsFile(const QString& path);
    bool next(TImdbTitleBasics& row);
};

// title.akas: titleId, ordering, title, region, language, types, attributes,
// isOriginalTitle.
struct TImdbAka {
    quint32 number = 0;
    int ordering = 0;
    QString title;
    QString region;   // "CN", "US" …; empty when none
    QString language; // "zh", "en" …; empty when none
    QStringList types;
    QStringList attributes;
    bool original = false;

    // A title under which the film is shown in mainland China, Hong Kong or
    // Taiwan: a Chinese title.
    bool isChinese() const;
};

class TImdbAkasFile : public TImdbDatasetFile {
public:
    explicit TImdbAkasFile(const QString& path);
    bool next(TImdbAka& row);
};

// The data file of a kind in a folder as IMDb names it: "<name>.tsv.gz", else
// "<name>.tsv"; empty when neither exists. name is e.g. "title.ratings".
QString ImdbDatasetFileIn(const QString& folder, const QString& name);

// Look-ups by number, each one pass over its file: the rows of the wanted
// titles (read until the file's end or an error; see file.error()).
QHash<quint32, TImdbTitleBasics> ReadTitleBasics(TImdbBasicsFile& file,
                                                 const QSet<quint32>& wanted);
// The Chinese titles (regions CN, HK, TW) of the wanted titles, in file order.
QHash<quint32, QList<TImdbAka>> ReadChineseTitles(TImdbAkasFile& file, const QSet<quint32>& wanted);
