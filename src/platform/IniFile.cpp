#include "platform/IniFile.h"

#include "platform/CodePage.h"
#include "platform/FileWriter.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr char kUtf16LeBom[] = "\xFF\xFE";

enum class TEncoding { Ansi, Utf8, Utf8Bom, Utf16LeBom };

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// What one line of the file is: a section header, a "key=value" entry, or
// anything else (comment, blank, stray text), which is only carried along.
struct TLineInfo {
    enum TKind { Other, Section, Key };
    TKind kind = Other;
    QString name;
};

TLineInfo Classify(const QString& line) {
    const QString text = line.trimmed();
    if (text.startsWith(u'[')) {
        const qsizetype close = text.lastIndexOf(u']');
        return {TLineInfo::Section, text.mid(1, close > 0 ? close - 1 : -1).trimmed()};
    }
    if (text.startsWith(u';'))
        return {};
    const qsizetype equals = text.indexOf(u'=');
    if (equals <= 0)
        return {};
    return {TLineInfo::Key, text.left(equals).trimmed()};
}

QString RawValueOf(const QString& line) {
    return line.mid(line.indexOf(u'=') + 1).trimmed();
}

bool HasSurroundingQuotes(const QString& value) {
    return value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
           value.back() == value.front();
}

QString StripQuotes(const QString& raw) {
    return HasSurroundingQuotes(raw) ? raw.mid(1, raw.size() - 2) : raw;
}

// The text to store so that reading gives the value back: a line break would
// end the entry (and could smuggle in keys), and blanks or quotes at the ends
// would be taken off by the reader unless the whole value is quoted.
QString StoredForm(QString value) {
    value.replace(u'\r', u' ').replace(u'\n', u' ');
    if (value != value.trimmed() || HasSurroundingQuotes(value))
        return u'"' + value + u'"';
    return value;
}

std::optional<int> LeadingInteger(const QString& text) {
    qsizetype end = (text.startsWith(u'-') || text.startsWith(u'+')) ? 1 : 0;
    const qsizetype digitsStart = end;
    while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
        ++end;
    if (end == digitsStart)
        return std::nullopt;
    bool ok = false;
    const qlonglong value = QStringView(text).left(end).toLongLong(&ok);
    if (!ok || value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

bool IsNonAsciiUtf8(const QByteArray& bytes) {
    const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<uchar>(c) < 0x80; });
    if (ascii)
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString decoded = decoder.decode(bytes);
    return !decoder.hasError();
}

bool IsDoubleByteCodePage(int codePage) {
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 ||
           codePage == 54936;
}

// Chinese ANSI text can pass for UTF-8: "影片" in GBK is two valid two-byte
// UTF-8 sequences. Real UTF-8 Chinese has three-byte sequences, so under a
// double-byte ANSI page a file of two-byte sequences only counts as UTF-8 when
// it is not valid ANSI text.
bool LooksLikeUtf8(const QByteArray& bytes, int ansiCodePage) {
    if (!IsNonAsciiUtf8(bytes))
        return false;
    if (!IsDoubleByteCodePage(ansiCodePage))
        return true;
    const bool threeByteSequence = std::any_of(
        bytes.begin(), bytes.end(), [](char c) { return static_cast<uchar>(c) >= 0xE0; });
    return threeByteSequence ||
           CodePageToWide(bytes, ansiCodePage).contains(QChar::ReplacementCharacter);
}

QString Decode(const QByteArray& bytes, int ansiCodePage, TEncoding& encoding) {
    if (bytes.startsWith(kUtf8Bom)) {
        encoding = TEncoding::Utf8Bom;
        return QString::fromUtf8(bytes.sliced(3));
    }
    if (bytes.startsWith(kUtf16LeBom)) {
        encoding = TEncoding::Utf16LeBom;
        QStringDecoder decoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
        return decoder.decode(bytes.sliced(2));
    }
    if (LooksLikeUtf8(bytes, ansiCodePage)) {
        encoding = TEncoding::Utf8;
        return QString::fromUtf8(bytes);
    }
    encoding = TEncoding::Ansi;
    return CodePageToWide(bytes, ansiCodePage);
}

QByteArray EncodeAs(const QString& content, TEncoding encoding, int ansiCodePage) {
    switch (encoding) {
    case TEncoding::Utf8:
        return content.toUtf8();
    case TEncoding::Utf8Bom:
        return kUtf8Bom + content.toUtf8();
    case TEncoding::Utf16LeBom: {
        QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::Stateless);
        return kUtf16LeBom + QByteArray(encoder.encode(content));
    }
    case TEncoding::Ansi:
        break;
    }
    return WideToCodePage(content, ansiCodePage);
}

// The bytes in the file's encoding, unless they would not read back as the
// same text (a character the ANSI page lacks, ANSI bytes that pass for UTF-8):
// then UTF-8 with a BOM, which always does.
QByteArray Encode(const QString& content, TEncoding encoding, int ansiCodePage) {
    const QByteArray bytes = EncodeAs(content, encoding, ansiCodePage);
    TEncoding readBackAs = encoding;
    if (Decode(bytes, ansiCodePage, readBackAs) == content)
        return bytes;
    return EncodeAs(content, TEncoding::Utf8Bom, ansiCodePage);
}

QStringList SplitLines(const QString& content) {
    QStringList lines = content.split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return lines;
}

QString Refusal(const QString& reason) {
    return QStringLiteral("设置文件没有读取：%1；程序按默认设置运行，也不会改写这个文件。")
        .arg(reason);
}

// Opens the file for reading; a missing file is no problem (it reads as empty),
// anything that is not a plain readable file of a sensible size is refused.
QString OpenForReading(QFile& file, const QString& fileName) {
    if (!QFileInfo::exists(fileName))
        return QString();
    if (const QString problem = OpenRegularFile(file, fileName); !problem.isEmpty())
        return Refusal(problem);
    if (file.size() > TIniFile::MaxFileSize) {
        const double megabytes = double(file.size()) / (1024 * 1024);
        file.close();
        return Refusal(QStringLiteral("“%1”太大（%2 MB，超过 %3 MB）")
                           .arg(QDir::toNativeSeparators(fileName))
                           .arg(megabytes, 0, 'f', 1)
                           .arg(TIniFile::MaxFileSize / (1024 * 1024)));
    }
    return QString();
}

// The lines of one file as read, with the encoding and line ends to write
// them back in.
struct TIniText {
    QStringList lines;
    TEncoding encoding = TEncoding::Ansi;
    bool crlf = true;
    QString problem; // why the file was not read; it must then not be written either

    static TIniText Load(const QString& fileName, int ansiCodePage) {
        TIniText text;
        QFile file;
        text.problem = OpenForReading(file, fileName);
        if (!file.isOpen())
            return text;
        const QString content = Decode(file.readAll(), ansiCodePage, text.encoding);
        const qsizetype firstBreak = content.indexOf(u'\n');
        text.crlf = firstBreak < 0 || (firstBreak > 0 && content[firstBreak - 1] == u'\r');
        text.lines = SplitLines(content);
        return text;
    }

    // Empty on success, else why the file was not written.
    QString Save(const QString& fileName, int ansiCodePage) const {
        const QString lineEnd = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
        QString content = lines.join(lineEnd);
        if (!lines.isEmpty())
            content += lineEnd;
        return WriteWholeFile(fileName, Encode(content, encoding, ansiCodePage)).error();
    }

    QList<qsizetype> Headers(const QString& section) const {
        QList<qsizetype> result;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const TLineInfo info = Classify(lines[i]);
            if (info.kind == TLineInfo::Section && SameName(info.name, section))
                result.append(i);
        }
        return result;
    }

    qsizetype EndOfSection(qsizetype header) const {
        qsizetype end = header + 1;
        while (end < lines.size() && Classify(lines[end]).kind != TLineInfo::Section)
            ++end;
        return end;
    }

    // The key lines of a section in file order.
    QList<qsizetype> KeyLines(const QString& section) const {
        QList<qsizetype> result;
        bool inSection = false;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const TLineInfo info = Classify(lines[i]);
            if (info.kind == TLineInfo::Section)
                inSection = SameName(info.name, section);
            else if (inSection && info.kind == TLineInfo::Key)
                result.append(i);
        }
        return result;
    }

    QList<qsizetype> KeyLines(const QString& section, const QString& key) const {
        QList<qsizetype> result;
        for (qsizetype i : KeyLines(section))
            if (SameName(Classify(lines[i]).name, key))
                result.append(i);
        return result;
    }

    // Returns false when the file already held that value.
    bool SetValue(const QString& section, const QString& key, const QString& stored) {
        const QList<qsizetype> found = KeyLines(section, key);
        if (!found.isEmpty()) {
            QString& line = lines[found.first()];
            if (RawValueOf(line) == stored)
                return false;
            line = Classify(line).name + u'=' + stored;
            return true;
        }
        const QList<qsizetype> headers = Headers(section);
        if (headers.isEmpty()) {
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines.append(QString());
            lines.append(u'[' + section + u']');
            lines.append(key + u'=' + stored);
            return true;
        }
        const qsizetype header = headers.first();
        qsizetype insertAt = header + 1;
        for (qsizetype i = header + 1; i < EndOfSection(header); ++i)
            if (Classify(lines[i]).kind == TLineInfo::Key)
                insertAt = i + 1;
        lines.insert(insertAt, key + u'=' + stored);
        return true;
    }

    bool RemoveSection(const QString& section) {
        const QList<qsizetype> headers = Headers(section);
        for (auto it = headers.crbegin(); it != headers.crend(); ++it)
            lines.remove(*it, EndOfSection(*it) - *it);
        return !headers.isEmpty();
    }

    bool RemoveKey(const QString& section, const QString& key) {
        const QList<qsizetype> found = KeyLines(section, key);
        for (auto it = found.crbegin(); it != found.crend(); ++it)
            lines.remove(*it);
        return !found.isEmpty();
    }
};

// A file as read, with the first value of every key by section and key
// (case-folded), so that a read is a lookup rather than a pass over the lines.
struct TParsedFile {
    TIniText text;
    QHash<QString, QString> values;

    static QString Slot(const QString& section, const QString& key) {
        return section.toCaseFolded() + u'\n' + key.toCaseFolded();
    }

    explicit TParsedFile(TIniText read)
        : text(std::move(read)) {
        QString section;
        bool inSection = false;
        for (const QString& line : std::as_const(text.lines)) {
            const TLineInfo info = Classify(line);
            if (info.kind == TLineInfo::Section) {
                section = info.name;
                inSection = true;
            } else if (inSection && info.kind == TLineInfo::Key) {
                const QString slot = Slot(section, info.name);
                if (!values.contains(slot)) // the first one is the one read
                    values.insert(slot, RawValueOf(line));
            }
        }
    }

    std::optional<QString> rawValue(const QString& section, const QString& key) const {
        const auto it = values.constFind(Slot(section, key));
        return it == values.cend() ? std::nullopt : std::optional<QString>(*it);
    }
};

// A file read once is kept while its identity, size and times on the disk stay
// the same: a start reads the settings and layout files hundreds of times,
// and parsing each again cost tens of milliseconds. Any replacement (ours
// renames a new file over it) or edit changes the inode or the change time,
// so a reader still always sees the current content.
class TParsedFiles {
public:
    using TShared = std::shared_ptr<const TParsedFile>;

    static TShared Load(const QString& fileName, int ansiCodePage) {
#ifdef Q_OS_UNIX
        struct stat info {};
        const QByteArray path = QFile::encodeName(fileName);
        if (::stat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode))
            return Parse(fileName, ansiCodePage);
        const TStamp stamp{info.st_dev,          info.st_ino,          info.st_size,
                           info.st_mtim.tv_sec,  info.st_mtim.tv_nsec, info.st_ctim.tv_sec,
                           info.st_ctim.tv_nsec, ansiCodePage};
        static QMutex mutex;
        static QHash<QString, std::pair<TStamp, TShared>> parsed;
        {
            const QMutexLocker lock(&mutex);
            if (const auto it = parsed.constFind(fileName);
                it != parsed.cend() && it->first == stamp)
                return it->second;
        }
        TShared file = Parse(fileName, ansiCodePage);
        const QMutexLocker lock(&mutex);
        if (parsed.size() >= 32)
            parsed.clear(); // a handful of files are read over and over; others need no keeping
        parsed.insert(fileName, {stamp, file});
        return file;
#else
        return Parse(fileName, ansiCodePage);
#endif
    }

private:
    static TShared Parse(const QString& fileName, int ansiCodePage) {
        return std::make_shared<const TParsedFile>(TIniText::Load(fileName, ansiCodePage));
    }

    struct TStamp {
        quint64 device, inode;
        qint64 size, modified, modifiedNs, changed, changedNs;
        int ansiCodePage;
        bool operator==(const TStamp&) const = default;
    };
};

// Reads the file, lets `change` edit it and writes it back when it changed.
// A file that was refused for reading is never written: its content is not
// known, and writing would replace the user's file with one key.
template <typename TChange>
QString EditFile(const QString& fileName, int ansiCodePage, TChange change) {
    TIniText text = TIniText::Load(fileName, ansiCodePage);
    if (!text.problem.isEmpty())
        return text.problem;
    if (!change(text))
        return QString();
    return text.Save(fileName, ansiCodePage);
}

QStringList WithoutRepeats(const QStringList& names) {
    QStringList result;
    for (const QString& name : names)
        if (!result.contains(name, Qt::CaseInsensitive))
            result.append(name);
    return result;
}

} // namespace

TIniFile::TIniFile(QString fileName)
    : TIniFile(std::move(fileName), DetectSystemAnsiCodePage()) {}

TIniFile::TIniFile(QString fileName, int ansiCodePage)
    : m_fileName(std::move(fileName))
    , m_ansiCodePage(ansiCodePage) {}

QString TIniFile::ReadString(const QString& section, const QString& key,
                             const QString& defaultValue) const {
    const auto raw = TParsedFiles::Load(m_fileName, m_ansiCodePage)->rawValue(section, key);
    return raw ? StripQuotes(*raw) : defaultValue;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    return LeadingInteger(ReadString(section, key, {}).trimmed()).value_or(defaultValue);
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const QString& section, const QString& key, double defaultValue) const {
    // Written with a decimal point; a comma is what a hand edit in a European
    // locale would put there.
    const QString text = ReadString(section, key, {}).trimmed().replace(u',', u'.');
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : defaultValue;
}

bool TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    if (key.trimmed().isEmpty())
        return Done(QStringLiteral("设置项的名称不能为空"));
    const QString stored = StoredForm(value);
    return Done(EditFile(m_fileName, m_ansiCodePage,
                         [&](TIniText& text) { return text.SetValue(section, key, stored); }));
}

bool TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    return WriteString(section, key, QString::number(value));
}

bool TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::WriteFloat(const QString& section, const QString& key, double value) {
    return WriteString(section, key, QString::number(value, 'g', 15));
}

bool TIniFile::SectionExists(const QString& section) const {
    return !TParsedFiles::Load(m_fileName, m_ansiCodePage)->text.Headers(section).isEmpty();
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
    return TParsedFiles::Load(m_fileName, m_ansiCodePage)->rawValue(section, key).has_value();
}

QStringList TIniFile::ReadSection(const QString& section) const {
    const auto parsed = TParsedFiles::Load(m_fileName, m_ansiCodePage);
    const TIniText& text = parsed->text;
    QStringList names;
    for (qsizetype i : text.KeyLines(section))
        names.append(Classify(text.lines[i]).name);
    return WithoutRepeats(names);
}

QStringList TIniFile::ReadSections() const {
    const auto parsed = TParsedFiles::Load(m_fileName, m_ansiCodePage);
    const TIniText& text = parsed->text;
    QStringList names;
    for (const QString& line : text.lines) {
        const TLineInfo info = Classify(line);
        if (info.kind == TLineInfo::Section)
            names.append(info.name);
    }
    return WithoutRepeats(names);
}

bool TIniFile::EraseSection(const QString& section) {
    return Done(EditFile(m_fileName, m_ansiCodePage,
                         [&](TIniText& text) { return text.RemoveSection(section); }));
}

bool TIniFile::DeleteKey(const QString& section, const QString& key) {
    return Done(EditFile(m_fileName, m_ansiCodePage,
                         [&](TIniText& text) { return text.RemoveKey(section, key); }));
}

bool TIniFile::WriteAllLines(const QStringList& lines) {
    TIniText text;
    text.lines = lines;
    return Done(text.Save(m_fileName, m_ansiCodePage));
}

QString TIniFile::ReadProblem() const {
    QFile file;
    return OpenForReading(file, m_fileName);
}

bool TIniFile::Done(const QString& error) {
    m_lastError = error;
    return error.isEmpty();
}
