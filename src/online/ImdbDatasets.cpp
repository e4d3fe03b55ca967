/*
 * Reads IMDb's tab-separated dataset files line by line, plain or gzip-compressed, and turns each
 * line into a typed row. TDatasetLines owns the file and a growing buffer, inflates the data
 * through zlib when the file starts as gzip, and hands out each line as a view into that buffer.
 * TImdbDatasetFile checks the header line, splits each line at tabs into a fixed number of fields
 * and skips lines with the wrong count. The ratings, basics and akas readers parse those fields
 * and skip rows that do not parse. The free functions find the files on disk and collect the
 * wanted rows.
 */
#include "online/ImdbDatasets.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <zlib.h>

#include <cstring>

namespace {

// The buffer grows past this only for a line longer than it; a line longer
// than the limit is not a data line, and the file is refused.
constexpr qsizetype BufferBytes = 1 << 20;
// When the buffer fills with one unfinished line it doubles through 1, 2, 4, 8 and 16 MiB; once 16
// MiB is full, fill() refuses the file.
constexpr qsizetype LongestLine = 16 << 20;
// This many compressed bytes are read from the file each time the inflater's input runs dry.
constexpr qsizetype InputBytes = 256 << 10;

// The largest title number kept: nine digits always fit 32 bits.
constexpr int NumberDigits = 9;

// IMDb's marker for a missing value.
const QByteArrayView Missing("\\N");

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A whole number of digits only, at most maxDigits long; -1 when it is not one.
qint64 Digits(QByteArrayView text, int maxDigits) {
    // Empty or over-long text fails before any digit is read, so with maxDigits 9 the value is at
    // most 999999999.
    if (text.isEmpty() || text.size() > maxDigits)
        return -1;
    qint64 value = 0;
    for (const char c : text) {
        if (!IsDigit(c))
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A count or year that may be missing ("\N" → 0); -1 when it is neither.
int OptionalNumber(QByteArrayView text) {
    // For example, "1994" gives 1994 and "\N" gives 0, while "19a4" and a ten-digit number give
    // -1.
    return text == Missing ? 0 : int(Digits(text, 9));
}

// "7.5", "10", "7.45": digits with at most one point. Empty when not one.
std::optional<TDecimal> DecimalOf(QByteArrayView text) {
    // With at most 12 characters the units always fit in a qint64.
    if (text.isEmpty() || text.size() > 12)
        return std::nullopt;
    qint64 units = 0;
    int scale = 0;
    int digits = 0;
    bool point = false;
    for (const char c : text) {
        // Only the first point is taken; a second one fails the digit test and refuses the text.
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (!IsDigit(c))
            return std::nullopt;
        units = units * 10 + (c - '0');
        ++digits;
        scale += point ? 1 : 0;
    }
    if (digits == 0)
        return std::nullopt;
    // For example, "7.45" gives TDecimal(745, 2), "10" gives (10, 0) and "7." gives (7, 0), while
    // a lone "." has no digits and is refused just above.
    return TDecimal(units, scale);
}

QString Text(QByteArrayView field) {
    // A missing value becomes a null QString; anything else is decoded as UTF-8.
    return field == Missing ? QString() : QString::fromUtf8(field);
}

// IMDb's arrays ("imdbDisplay", several joined by the control character 2).
QStringList List(QByteArrayView field, char separator) {
    QStringList items;
    if (field == Missing || field.isEmpty())
        return items;
    qsizetype from = 0;
    // The loop runs once past the last separator so the final piece is read, and empty pieces are
    // dropped. For example, "Drama,,Comedy" gives Drama and Comedy, and "a," gives only a.
    while (from <= field.size()) {
        qsizetype to = field.indexOf(separator, from);
        if (to < 0)
            to = field.size();
        if (to > from)
            items << QString::fromUtf8(field.sliced(from, to - from));
        from = to + 1;
    }
    return items;
}

std::optional<bool> Flag(QByteArrayView field) {
    // Only exactly "0" or "1" parses; anything else, "\N" included, gives no value.
    if (field == "0")
        return false;
    if (field == "1")
        return true;
    return std::nullopt;
}

} // namespace

quint32 ImdbTitleNumber(QByteArrayView text) {
    // "tt0111161" gives 111161. Fewer than three characters, a missing "tt", a non-digit or more
    // than nine digits give 0, and so does "tt0000000".
    if (text.size() < 3 || text[0] != 't' || text[1] != 't')
        return 0;
    const qint64 number = Digits(text.sliced(2), NumberDigits);
    return number > 0 ? quint32(number) : 0;
}

quint32 CatalogueImdbNumber(const QString& text) {
    // Unlike ImdbTitleNumber, this accepts surrounding spaces, the prefix in any case, or no
    // prefix at all: " tt0111161 " and "111161" both give 111161.
    QStringView digits = QStringView(text).trimmed();
    if (digits.startsWith(u"tt", Qt::CaseInsensitive))
        digits = digits.sliced(2);
    if (digits.isEmpty() || digits.size() > NumberDigits)
        return 0;
    quint32 number = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return 0;
        number = number * 10 + (c.unicode() - u'0');
    }
    return number;
}

// --- the lines ----------------------------------------------------------------

struct TDatasetLines::TInflater {
    z_stream stream{};
    QByteArray input = QByteArray(InputBytes, Qt::Uninitialized);
    bool streamEnded = false;

    // 16 + MAX_WBITS tells zlib to expect a gzip header and trailer rather than a bare zlib
    // stream.
    TInflater() { inflateInit2(&stream, 16 + MAX_WBITS); }
    ~TInflater() { inflateEnd(&stream); }
};

TDatasetLines::TDatasetLines(const QString& path)
    : m_file(path) {}

TDatasetLines::~TDatasetLines() = default;

bool TDatasetLines::open() {
    if (!m_file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("无法打开 IMDb 数据文件：%1")
                        .arg(QDir::toNativeSeparators(m_file.fileName())),
                    m_file.errorString());
    char magic[2] = {};
    // peek does not move the file position, so both the plain and the inflating path start from
    // the first byte.
    if (m_file.peek(magic, 2) == 2 && quint8(magic[0]) == 0x1f && quint8(magic[1]) == 0x8b)
        m_inflater = std::make_unique<TInflater>();
    m_buffer = QByteArray(BufferBytes, Qt::Uninitialized);
    return true;
}

bool TDatasetLines::fail(const QString& message, const QString& detail) {
    qWarning().noquote() << "IMDb data file" << m_file.fileName() << ":" << detail;
    m_error = message;
    // Setting m_atEnd keeps next() from calling fill() again, and the non-empty m_error makes it
    // drop the unfinished last line.
    m_atEnd = true;
    return false;
}

qint64 TDatasetLines::position() const {
    // For a gzip file this is the position in the compressed bytes, which matches what share()
    // divides by the file size.
    return m_file.isOpen() ? m_file.pos() : 0;
}

qint64 TDatasetLines::size() const {
    return m_file.size();
}

bool TDatasetLines::next(QByteArrayView& line) {
    for (;;) {
        const char* begin = m_buffer.constData() + m_begin;
        const auto* newline =
            static_cast<const char*>(std::memchr(begin, '\n', size_t(m_end - m_begin)));
        if (newline) {
            qsizetype length = newline - begin;
            // The view points into m_buffer and stays valid only until a later call lets fill()
            // move or grow the buffer.
            m_begin += length + 1;
            // A carriage return before the newline is dropped, so files with CRLF endings give the
            // same lines as LF files.
            if (length > 0 && begin[length - 1] == '\r')
                --length;
            line = QByteArrayView(begin, length);
            return true;
        }
        if (m_atEnd || !fill()) {
            // After a failure nothing more is given, not even a partial last line; at a clean end,
            // any leftover bytes form the last line.
            if (!m_error.isEmpty() || m_begin == m_end)
                return false;
            // The last line of a file that does not end with a newline.
            line = QByteArrayView(begin, m_end - m_begin);
            m_begin = m_end;
            return true;
        }
    }
}

// Moves the unfinished line to the buffer's start and reads more after it;
// false when nothing more came. A failure sets m_atEnd, but the lines read
// before it are still given (not the unfinished one: see next()).
bool TDatasetLines::fill() {
    const qsizetype kept = m_end - m_begin;
    // memmove is needed because the kept line and its new place can overlap.
    if (kept > 0 && m_begin > 0)
        std::memmove(m_buffer.data(), m_buffer.constData() + m_begin, size_t(kept));
    m_begin = 0;
    m_end = kept;
    // A buffer full of one unfinished line has no room left to read into, so it is doubled up to
    // the limit.
    if (kept == m_buffer.size()) {
        if (m_buffer.size() >= LongestLine)
            return fail(QStringLiteral("不是 IMDb 数据文件：%1")
                            .arg(QDir::toNativeSeparators(m_file.fileName())),
                        QStringLiteral("a line longer than %1 bytes").arg(LongestLine));
        m_buffer.resize(m_buffer.size() * 2);
    }
    qsizetype got = 0;
    if (m_inflater)
        fillInflated(m_buffer.data() + m_end, m_buffer.size() - m_end, got);
    else
        fillPlain(m_buffer.data() + m_end, m_buffer.size() - m_end, got);
    m_end += got;
    // Reading nothing marks the end, and next() then gives out whatever remains in the buffer.
    if (got == 0)
        m_atEnd = true;
    return got > 0;
}

bool TDatasetLines::fillPlain(char* to, qsizetype room, qsizetype& got) {
    got = m_file.read(to, room);
    if (got < 0) {
        got = 0;
        return fail(QStringLiteral("无法读取 IMDb 数据文件：%1")
                        .arg(QDir::toNativeSeparators(m_file.fileName())),
                    m_file.errorString());
    }
    return true;
}

bool TDatasetLines::fillInflated(char* to, qsizetype room, qsizetype& got) {
    z_stream& z = m_inflater->stream;
    z.next_out = reinterpret_cast<Bytef*>(to);
    z.avail_out = uInt(room);
    const auto damaged = [this](const char* detail) {
        return fail(QStringLiteral("IMDb 数据文件已损坏或不完整：%1")
                        .arg(QDir::toNativeSeparators(m_file.fileName())),
                    QString::fromLatin1(detail ? detail : "truncated gzip stream"));
    };
    bool ok = true;
    // One fill keeps inflating until the room is full, the input runs out or inflate fails, so it
    // can span several input reads.
    while (ok && z.avail_out > 0) {
        if (z.avail_in == 0) {
            const qint64 read = m_file.read(m_inflater->input.data(), InputBytes);
            if (read < 0) {
                ok = fail(QStringLiteral("无法读取 IMDb 数据文件：%1")
                              .arg(QDir::toNativeSeparators(m_file.fileName())),
                          m_file.errorString());
                break;
            }
            if (read == 0) {
                // Running out of file is a clean end only right after a gzip member has finished;
                // otherwise the file was cut short.
                ok = m_inflater->streamEnded || damaged(nullptr);
                break;
            }
            z.next_in = reinterpret_cast<Bytef*>(m_inflater->input.data());
            z.avail_in = uInt(read);
        }
        if (m_inflater->streamEnded) {
            // Another gzip member follows (files joined with cat stay valid).
            inflateReset(&z);
            m_inflater->streamEnded = false;
        }
        // Z_BUF_ERROR is treated as a pause in progress, not as damage; any other status besides
        // Z_OK and Z_STREAM_END fails the file.
        const int status = inflate(&z, Z_NO_FLUSH);
        if (status == Z_STREAM_END)
            m_inflater->streamEnded = true;
        else if (status != Z_OK && status != Z_BUF_ERROR)
            ok = damaged(z.msg);
    }
    // What came before a failure is still given; the failure is told at the end.
    got = room - qsizetype(z.avail_out);
    return ok;
}

// --- the files ----------------------------------------------------------------

TImdbDatasetFile::TImdbDatasetFile(const QString& path, const char* kind, QByteArrayView header,
                                   int fields)
    : m_path(path)
    , m_kind(kind)
    , m_lines(path)
    , m_header(header)
    , m_fieldCount(fields) {}

bool TImdbDatasetFile::open() {
    if (!m_lines.open())
        return false;
    QByteArrayView first;
    // The first line must equal the header exactly, so an empty file, a read failure or any other
    // first line makes open() fail.
    if (m_lines.next(first) && first == m_header)
        return true;
    // A failure the line reader already reported keeps its own message. Only a readable but wrong
    // first line gets the wrong-kind message, with up to 200 bytes of it logged.
    if (m_error.isEmpty() && m_lines.error().isEmpty()) {
        qWarning().noquote() << "IMDb data file" << m_path << "begins with"
                             << first.first(qMin<qsizetype>(first.size(), 200)).toByteArray();
        m_error = QStringLiteral("不是 IMDb 的 %1 数据文件：%2")
                      .arg(QString::fromLatin1(m_kind), QDir::toNativeSeparators(m_path));
    }
    return false;
}

const QString& TImdbDatasetFile::error() const {
    // The file's own error comes first; otherwise the line reader's error is returned.
    return m_error.isEmpty() ? m_lines.error() : m_error;
}

double TImdbDatasetFile::share() const {
    const qint64 size = m_lines.size();
    // For example, 50 MB read of a 200 MB file gives 0.25, and a file whose size is 0 gives 0.
    return size > 0 ? double(m_lines.position()) / double(size) : 0.0;
}

bool TImdbDatasetFile::nextFields() {
    // Once an error is set, the file gives no more rows.
    if (!m_error.isEmpty())
        return false;
    QByteArrayView line;
    while (m_lines.next(line)) {
        // Empty lines are skipped without being passed to counted().
        if (line.isEmpty())
            continue;
        int count = 0;
        qsizetype from = 0;
        // Every tab-separated piece is counted, but only the first m_fieldCount pieces are stored.
        for (;;) {
            const auto* tab = static_cast<const char*>(
                std::memchr(line.data() + from, '\t', size_t(line.size() - from)));
            const qsizetype to = tab ? tab - line.data() : line.size();
            if (count < m_fieldCount)
                m_fields[count] = line.sliced(from, to - from);
            ++count;
            if (!tab)
                break;
            from = to + 1;
        }
        // A line with too few or too many fields goes to counted(false) and is skipped.
        if (count == m_fieldCount)
            return true;
        counted(false);
    }
    return false;
}

TImdbRatingsFile::TImdbRatingsFile(const QString& path)
    : TImdbDatasetFile(path, "title.ratings", "tconst\taverageRating\tnumVotes", 3) {}

bool TImdbRatingsFile::next(TImdbRating& row) {
    while (nextFields()) {
        const quint32 number = ImdbTitleNumber(field(0));
        const std::optional<TDecimal> rating = DecimalOf(field(1));
        // The vote count may have up to 12 digits.
        const qint64 votes = Digits(field(2), 12);
        // A line like tt0111161, 9.3, 2900000 gives number 111161, rating 9.3 and 2900000 votes. A
        // rating of "\N" fails DecimalOf, so that row is skipped.
        const bool good = number > 0 && rating && votes >= 0;
        counted(good);
        if (good) {
            row = {number, *rating, votes};
            return true;
        }
    }
    return false;
}

TImdbBasicsFile::TImdbBasicsFile(const QString& path)
    : TImdbDatasetFile(path, "title.basics",
                       "tconst\ttitleType\tprimaryTitle\toriginalTitle\tisAdult\tstartYear\t"
                       "endYear\truntimeMinutes\tgenres",
                       9) {}

bool TImdbBasicsFile::next(TImdbTitleBasics& row) {
    while (nextFields()) {
        const quint32 number = ImdbTitleNumber(field(0));
        const std::optional<bool> adult = Flag(field(4));
        const int startYear = OptionalNumber(field(5));
        const int endYear = OptionalNumber(field(6));
        const int runtime = OptionalNumber(field(7));
        // Years and runtime accept "\N" as 0, so only a malformed number, a bad title or an
        // isAdult other than 0 or 1 makes the row bad.
        const bool good = number > 0 && adult && startYear >= 0 && endYear >= 0 && runtime >= 0;
        counted(good);
        if (good) {
            row = {number,    Text(field(1)), Text(field(2)), Text(field(3)),     *adult,
                   startYear, endYear,        runtime,        List(field(8), ',')};
            return true;
        }
    }
    return false;
}

TImdbAkasFile::TImdbAkasFile(const QString& path)
    : TImdbDatasetFile(path, "title.akas",
                       "titleId\tordering\ttitle\tregion\tlanguage\ttypes\tattributes\t"
                       "isOriginalTitle",
                       8) {}

bool TImdbAkasFile::next(TImdbAka& row) {
    while (nextFields()) {
        const quint32 number = ImdbTitleNumber(field(0));
        const qint64 ordering = Digits(field(1), 9);
        // isOriginalTitle is missing on a few real rows: they are not originals.
        const std::optional<bool> original = field(7) == Missing ? false : Flag(field(7));
        // A row needs an ordering, an original flag and a non-empty title field.
        const bool good = number > 0 && ordering >= 0 && original && !field(2).isEmpty();
        counted(good);
        if (good) {
            row = {number,         int(ordering),          Text(field(2)),         Text(field(3)),
                   Text(field(4)), List(field(5), '\x02'), List(field(6), '\x02'), *original};
            return true;
        }
    }
    return false;
}

bool TImdbAka::isChinese() const {
    // Only these three region codes count as Chinese; any other region, or none, does not.
    return region == u"CN" || region == u"HK" || region == u"TW";
}

QString ImdbDatasetFileIn(const QString& folder, const QString& name) {
    const QDir dir(folder);
    // The compressed name is tried first, so for "title.basics" the .tsv.gz file wins over .tsv;
    // when neither exists the result is an empty string.
    for (const char* end : {".tsv.gz", ".tsv"}) {
        const QString path = dir.filePath(name + QLatin1String(end));
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

QHash<quint32, TImdbTitleBasics> ReadTitleBasics(TImdbBasicsFile& file,
                                                 const QSet<quint32>& wanted) {
    QHash<quint32, TImdbTitleBasics> found;
    TImdbTitleBasics row;
    // Reading stops once as many rows are found as there are wanted numbers, so the rest of the
    // file is skipped. An empty wanted set reads nothing.
    while (found.size() < wanted.size() && file.next(row))
        if (wanted.contains(row.number))
            found.insert(row.number, row);
    return found;
}

QHash<quint32, QList<TImdbAka>> ReadChineseTitles(TImdbAkasFile& file,
                                                  const QSet<quint32>& wanted) {
    QHash<quint32, QList<TImdbAka>> found;
    TImdbAka row;
    // The whole file is read, since a title can have many Chinese akas; each title's akas stay in
    // file order.
    while (file.next(row))
        if (row.isChinese() && wanted.contains(row.number))
            found[row.number].append(row);
    return found;
}
