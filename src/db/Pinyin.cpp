/*
 * Builds pinyin-initials keys by converting text to GBK bytes and walking them one or two bytes at
 * a time. A pair whose first byte is at least 0x81 and whose second is at least 0x40 is a
 * double-byte code. Three particular lead bytes go to handlers for numbered signs, full-width
 * ASCII and Greek; every other lead is looked up in the generated reading table, whose syllable
 * supplies the initial. Single bytes keep only ASCII letters and digits. The reading table is
 * checked at compile time against its declared counts.
 */
#include "db/Pinyin.h"

#include "platform/CodePage.h"

#include <cstdint>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

#include "../../data/pinyin/pinyin-table.inc"

// Keys are compared with keys built on other machines, so they are always built
// from GBK bytes, whatever code page the system runs with.
constexpr int kGbkCodePage = 936;
// The scan stops once the key reaches this length. A double-byte code can add several characters
// ("TH", "12"), so the key is also truncated at the end.
constexpr qsizetype kMaxKeyLength = 255;
constexpr uchar kFirstLead = 0x81;
constexpr uchar kFirstTrail = 0x40;

constexpr uchar kNumberedSignsRow = 0xA2;
constexpr uchar kFullWidthAsciiRow = 0xA3;
constexpr uchar kGreekRow = 0xA6;

// Every entry is used as a 1-based index into kPinyinSyllables, with 0 meaning no reading. An
// entry past the syllable count fails the check, and the count of nonzero entries must equal
// kPinyinReadingCount.
constexpr bool TableIsWhole() {
    int readings = 0;
    for (std::uint16_t entry : kPinyinReadings) {
        if (entry > kPinyinSyllableCount)
            return false;
        readings += entry != 0 ? 1 : 0;
    }
    return readings == kPinyinReadingCount;
}
static_assert(TableIsWhole(), "pinyin-table.inc is truncated or refers to missing syllables");

// Maps the pair to the flat index row * kPinyinTrailCount + column, both bytes counted from the
// first lead and first trail. For example lead 0x82 with trail 0x41 is row 1, column 1. Codes
// outside the table give 0.
int SyllableNumber(uchar lead, uchar trail) {
    const int row = lead - kFirstLead;
    const int column = trail - kFirstTrail;
    if (row < 0 || row >= kPinyinLeadCount || column < 0 || column >= kPinyinTrailCount)
        return 0;
    return kPinyinReadings[row * kPinyinTrailCount + column];
}

bool IsAsciiLetterOrDigit(int code) {
    return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') ||
           (code >= 'a' && code <= 'z');
}

// Lower-case letters are upper-cased and digits kept. Everything else is dropped, including the
// "?" that stands for a character GBK cannot hold.
QString SingleByteInitial(uchar byte) {
    if (!IsAsciiLetterOrDigit(byte))
        return {};
    return QString(QChar(byte).toUpper());
}

// GB2312 row 2 holds several series of numbered signs (small Roman numerals,
// numbers with a full stop, parenthesised, circled, parenthesised ideographic
// numbers, Roman numerals); each counts from 1 at its first code.
struct TNumberedSeries {
    uchar first;
    uchar last;
};
constexpr TNumberedSeries kNumberedSeries[] = {{0xA1, 0xAA}, {0xB1, 0xC4}, {0xC5, 0xD8},
                                               {0xD9, 0xE2}, {0xE5, 0xEE}, {0xF1, 0xFC}};

// A trail below 0xA1 gives "?". A trail inside a series gives its 1-based position, so first + 2
// gives "3". A trail between series gives nothing.
QString NumberedSign(uchar trail) {
    if (trail < 0xA1)
        return u"?"_s;
    for (const TNumberedSeries& series : kNumberedSeries) {
        if (trail >= series.first && trail <= series.last)
            return QString::number(trail - series.first + 1);
    }
    return {};
}

// Taking 0x80 off the trail is compared with the ASCII range. Only letters and digits survive,
// kept in their own case.
QString FullWidthAscii(uchar trail) {
    const int code = trail - 0x80;
    return IsAsciiLetterOrDigit(code) ? QString(QChar(code)) : QString();
}

constexpr const char* kGreekTranscriptions[] = {"A", "B", "G", "D", "E",  "Z",  "E",  "TH",
                                                "I", "K", "L", "M", "N",  "X",  "O",  "P",
                                                "R", "S", "T", "U", "PH", "KH", "PS", "O"};
constexpr uchar kGreekCapitalsFirst = 0xA1;
constexpr uchar kGreekSmallFirst = 0xC1;
constexpr int kGreekLetterCount = std::size(kGreekTranscriptions);

// Capitals and small letters share one transcription list, indexed from the first code of either
// block. The third code of either block therefore gives "G".
QString GreekLetter(uchar trail) {
    for (uchar first : {kGreekCapitalsFirst, kGreekSmallFirst}) {
        const int index = trail - first;
        if (index >= 0 && index < kGreekLetterCount)
            return QString::fromLatin1(kGreekTranscriptions[index]);
    }
    // The rest of the row (vertical punctuation forms) has no reading.
    return u"?"_s;
}

// Keeps only the upper-cased first letter of the syllable; a code with no reading gives "?".
QString ReadingInitial(uchar lead, uchar trail) {
    const int number = SyllableNumber(lead, trail);
    if (number == 0)
        return u"?"_s;
    return QString(QChar(kPinyinSyllables[number - 1][0]).toUpper());
}

QString DoubleByteInitials(uchar lead, uchar trail) {
    switch (lead) {
    case kNumberedSignsRow:
        return NumberedSign(trail);
    case kFullWidthAsciiRow:
        return FullWidthAscii(trail);
    case kGreekRow:
        return GreekLetter(trail);
    default:
        return ReadingInitial(lead, trail);
    }
}

// A lead byte starts a pair only when a following byte exists and is at least kFirstTrail. A lone
// high byte at the end is treated as a single byte and dropped.
bool StartsDoubleByte(const QByteArray& bytes, qsizetype at) {
    return static_cast<uchar>(bytes[at]) >= kFirstLead && at + 1 < bytes.size() &&
           static_cast<uchar>(bytes[at + 1]) >= kFirstTrail;
}

} // namespace

QString PinyinInitials(const QString& text) {
    // Characters GBK cannot hold arrive as "?" and are dropped like any other
    // single-byte sign.
    const QByteArray bytes = WideToCodePage(text, kGbkCodePage);
    QString key;
    qsizetype at = 0;
    // Testing the length before each step stops long texts early rather than converting them to
    // the end.
    while (at < bytes.size() && key.size() < kMaxKeyLength) {
        const uchar lead = static_cast<uchar>(bytes[at]);
        if (StartsDoubleByte(bytes, at)) {
            key += DoubleByteInitials(lead, static_cast<uchar>(bytes[at + 1]));
            at += 2;
        } else {
            key += SingleByteInitial(lead);
            ++at;
        }
    }
    // Needed because the last step may have added more than one character past the limit.
    key.truncate(kMaxKeyLength);
    return key;
}

QString PinyinSyllable(uchar lead, uchar trail) {
    const int number = SyllableNumber(lead, trail);
    return number == 0 ? QString() : QString::fromLatin1(kPinyinSyllables[number - 1]);
}
