/*
 * Converts between QString and bytes in a code page given by its Windows number, using iconv.
 * IconvName maps the number to an iconv name, and TIconv owns a descriptor and converts through a
 * fixed buffer. The two conversions restart after each bad spot, putting "?" or U+FFFD in its
 * place. Page 65001 goes straight to Qt's UTF-8, and a pair iconv cannot open falls back to Qt's
 * local 8-bit conversion. DetectSystemAnsiCodePage takes a supported page from the environment or
 * returns 936.
 */
#include "platform/CodePage.h"

#include <cerrno>
#include <iconv.h>

namespace {

// Pages not listed become "CP" plus the number, for example 1252 gives "CP1252"; whether iconv
// knows that name is what IsCodePageSupported tests.
QByteArray IconvName(int codePage) {
    switch (codePage) {
    case 936:
        return "GBK";
    case 54936:
        return "GB18030";
    case 65001:
        return "UTF-8";
    case 950:
        return "BIG5";
    case 20127:
        return "ASCII";
    default:
        return "CP" + QByteArray::number(codePage);
    }
}

// RAII holder of an iconv descriptor.
class TIconv {
public:
    TIconv(const QByteArray& to, const QByteArray& from)
        : m_cd(iconv_open(to.constData(), from.constData())) {}
    ~TIconv() {
        if (valid())
            iconv_close(m_cd);
    }
    TIconv(const TIconv&) = delete;
    TIconv& operator=(const TIconv&) = delete;

    // iconv_open reports failure by returning (iconv_t)-1, which is also why the destructor checks
    // valid() before closing.
    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as possible; returns false on an unconvertible or
    // incomplete sequence, leaving in/inLeft at the offending position.
    bool convert(char*& in, size_t& inLeft, QByteArray& out) {
        char buffer[4096];
        while (inLeft > 0) {
            char* outPtr = buffer;
            size_t outLeft = sizeof buffer;
            // E2BIG only means the buffer is full; whatever was written has been appended and the
            // loop goes on with an empty buffer. EILSEQ or EINVAL stop the loop, leaving in at the
            // bad byte and the converted part already appended.
            size_t rc = iconv(m_cd, &in, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<qsizetype>(sizeof buffer - outLeft));
            if (rc == static_cast<size_t>(-1) && errno != E2BIG)
                return false;
        }
        return true;
    }

private:
    iconv_t m_cd;
};

} // namespace

// For example "a€b" in page 20127 (ASCII) gives "a", then "?" for the three bytes of €, then "b",
// which is "a?b".
QByteArray WideToCodePage(const QString& text, int codePage) {
    if (codePage == 65001)
        return text.toUtf8();
    TIconv cv(IconvName(codePage), "UTF-8");
    // Without an iconv descriptor the text goes through Qt's local 8-bit encoding instead.
    if (!cv.valid())
        return text.toLocal8Bit();
    QByteArray result;
    result.reserve(text.size() * 2);
    // Character by character at the points of failure: a character the page
    // cannot hold becomes "?".
    QByteArray utf8 = text.toUtf8();
    char* in = utf8.data();
    size_t inLeft = static_cast<size_t>(utf8.size());
    while (!cv.convert(in, inLeft, result)) {
        result.append('?');
        // Skip one UTF-8 encoded character.
        do {
            ++in;
            --inLeft;
        } while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80);
    }
    return result;
}

// iconv needs a writable input pointer, so the const bytes are copied first. Each failure adds one
// U+FFFD and skips a single byte; for example 0x41 0x81 in GBK gives "A" followed by U+FFFD for
// the unfinished lead byte.
QString CodePageToWide(const QByteArray& bytes, int codePage) {
    if (codePage == 65001)
        return QString::fromUtf8(bytes);
    TIconv cv("UTF-8", IconvName(codePage));
    if (!cv.valid())
        return QString::fromLocal8Bit(bytes);
    QByteArray utf8;
    utf8.reserve(bytes.size() * 2);
    QByteArray copy = bytes;
    char* in = copy.data();
    size_t inLeft = static_cast<size_t>(copy.size());
    while (!cv.convert(in, inLeft, utf8)) {
        // An invalid or truncated sequence: one replacement, then go on.
        utf8.append("\xEF\xBF\xBD");
        ++in;
        --inLeft;
    }
    return QString::fromUtf8(utf8);
}

int DetectSystemAnsiCodePage() {
    bool ok = false;
    // The value is used only if it parses as a positive integer that iconv can open. For example
    // "abc", 0 or an unknown page all give 936.
    int fromEnv = qEnvironmentVariableIntValue("YINGXIA_ANSI_CODEPAGE", &ok);
    if (ok && fromEnv > 0 && IsCodePageSupported(fromEnv))
        return fromEnv;
    return 936;
}

// Each call opens and closes an iconv descriptor, except for 65001, which is always accepted.
bool IsCodePageSupported(int codePage) {
    if (codePage == 65001)
        return true;
    return TIconv(IconvName(codePage), "UTF-8").valid();
}
