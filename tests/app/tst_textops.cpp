/*
 * Data-driven QtTest cases for the free text helpers declared in TextOps.h: IMDb id extraction,
 * version comparison, byte-size formatting, slash-date rewriting, folder-name title rules, digit
 * and video-file checks, SQL quoting, GB18030 decoding and MD5 digests. Each xxx_data slot
 * declares typed columns and adds named rows. QtTest then runs the slot of the same name once per
 * row, and QFETCH pulls that row's values by column name and type, so names and types must match
 * exactly. smallTextOperations, decodeGB18030TextReadsStreamFromItsStart and md5OfText check fixed
 * cases inline without a table.
 */
#include "app/TextOps.h"

#include <QBuffer>
#include <QTest>

// Only private slots become test functions, and QtTest pairs each one with the slot carrying the
// same name plus _data.
class TestTextOps : public QObject {
    Q_OBJECT

private slots:
    void extractIMDbIDFromURL_data();
    void extractIMDbIDFromURL();
    void compareVersions_data();
    void compareVersions();
    void formatByteSize_data();
    void formatByteSize();
    void slashDateToDash_data();
    void slashDateToDash();
    void extractTitleFromFolderName_data();
    void extractTitleFromFolderName();
    void isAllDigits_data();
    void isAllDigits();
    void isVideoFile_data();
    void isVideoFile();
    void smallTextOperations();
    void decodeGB18030Text_data();
    void decodeGB18030Text();
    void decodeGB18030TextReadsStreamFromItsStart();
    void md5OfText();
};

void TestTextOps::extractIMDbIDFromURL_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("id");
    // The id is the digit run after the tt marker up to the next slash, and the next row shows
    // that upper case and surrounding blanks are tolerated.
    QTest::newRow("slash after number") << "http://www.imdb.com/title/tt0111161/"
                                        << "0111161";
    QTest::newRow("upper case, blanks") << "  HTTP://WWW.IMDB.COM/TITLE/TT0111161  "
                                        << "0111161";
    // With no slash after the number, only the first seven characters are taken, so
    // "0111161?ref_=fn" yields 0111161.
    QTest::newRow("no slash: first 7") << "http://www.imdb.com/title/tt0111161?ref_=fn"
                                       << "0111161";
    // tt111161 has six digits and comes back left-padded with one zero to seven.
    QTest::newRow("short number padded") << "http://www.imdb.com/title/tt111161/"
                                         << "0111161";
    // Eight digits ending at a slash are kept whole, so padding only lengthens short ids and never
    // cuts long ones.
    QTest::newRow("8 digits kept before slash") << "https://imdb.com/title/tt12345678/"
                                                << "12345678";
    QTest::newRow("trailing part") << "https://m.imdb.com/title/tt0068646/fullcredits"
                                   << "0068646";
    QTest::newRow("person page") << "http://www.imdb.com/name/nm0000151/"
                                 << "";
    // An empty number, at the end of the text or before a slash, gives an empty id rather than a
    // string of padding zeros.
    QTest::newRow("nothing after marker") << "http://www.imdb.com/title/tt"
                                          << "";
    QTest::newRow("nothing before slash") << "http://www.imdb.com/title/tt/"
                                          << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestTextOps::extractIMDbIDFromURL() {
    QFETCH(QString, text);
    QFETCH(QString, id);
    QCOMPARE(ExtractIMDbIDFromURL(text), id);
}

void TestTextOps::compareVersions_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("result");
    QTest::newRow("numeric, not textual") << "1.7.0.10"
                                          << "1.7.0.9" << 1;
    // Missing trailing parts count as zero, so 1.7 equals 1.7.0.0.
    QTest::newRow("padded with zeros") << "1.7"
                                       << "1.7.0.0" << 0;
    // The first differing part decides: 8 > 7 settles it before the longer tail of b is seen.
    QTest::newRow("shorter is greater") << "1.8"
                                        << "1.7.9.9" << 1;
    QTest::newRow("smaller") << "1.6.9"
                             << "1.7" << -1;
    QTest::newRow("single parts") << "2"
                                  << "10" << -1;
    QTest::newRow("longer is greater") << "1.7.0.1"
                                       << "1.7" << 1;
    QTest::newRow("equal") << "4.40"
                           << "4.40" << 0;
}

void TestTextOps::compareVersions() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, result);
    QCOMPARE(CompareVersions(a, b), result);
    // Swapping the arguments must negate the result, so every row also checks antisymmetry; for
    // equal rows this is 0 == -0.
    QCOMPARE(CompareVersions(b, a), -result);
}

void TestTextOps::formatByteSize_data() {
    // Units are binary multiples, and each boundary row below sits one byte under a unit change.
    constexpr qint64 KiB = 1024, MiB = KiB * 1024, GiB = MiB * 1024, TiB = GiB * 1024;
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "0 KB";
    // Sizes under 1 KiB still show in KB: 1000 / 1024 = 0.9766, rounded to two decimals gives
    // 0.98.
    QTest::newRow("below 1 KB") << qint64(1000) << "0.98 KB";
    // Whole values drop their decimals, so 1024 bytes show as "1 KB", not "1.00 KB".
    QTest::newRow("1 KB") << KiB << "1 KB";
    // MiB - 1 stays in KB because the unit changes only at 1024 * 1024; 1048575 / 1024 = 1023.999
    // rounds up to 1024.
    QTest::newRow("just below 1 MB") << MiB - 1 << "1024 KB";
    QTest::newRow("1 MB") << MiB << "1 MB";
    QTest::newRow("1.5 MB") << MiB + MiB / 2 << "1.5 MB";
    QTest::newRow("just below 1 GB") << GiB - 1 << "1024 MB";
    QTest::newRow("1 GB") << GiB << "1 GB";
    // 4692251771 / 2^30 = 4.3700, shown with two decimals.
    QTest::newRow("4.37 GB") << qint64(4692251771) << "4.37 GB";
    QTest::newRow("just below 1 TB") << TiB - 1 << "1024 GB";
    QTest::newRow("1 TB") << TiB << "1 TB";
    // 2748779069440 bytes is 2.5 TiB, and the trailing zero of "2.50" is dropped.
    QTest::newRow("2.5 TB") << TiB * 5 / 2 << "2.5 TB";
}

void TestTextOps::formatByteSize() {
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(FormatByteSize(bytes), text);
}

void TestTextOps::slashDateToDash_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    // Month/day/year becomes year-month-day, with month and day zero-padded to two digits.
    QTest::newRow("one-digit month and day") << "3/7/2010"
                                             << "2010-03-07";
    QTest::newRow("two digits") << "12/25/2009"
                                << "2009-12-25";
    QTest::newRow("no slash") << "2010-03-07"
                              << "2010-03-07";
    QTest::newRow("empty") << ""
                           << "";
    // Only a text with three slash-separated parts is rewritten; two parts pass through unchanged.
    QTest::newRow("two parts unchanged") << "3/2010"
                                         << "3/2010";
}

void TestTextOps::slashDateToDash() {
    QFETCH(QString, text);
    QFETCH(QString, result);
    QCOMPARE(SlashDateToDash(text), result);
}

void TestTextOps::extractTitleFromFolderName_data() {
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    const QString brackets = "[教父].The.Godfather.1972.720p.BluRay.x264-ESiR";
    const QString chinese = "【教父】.The.Godfather.1972.720p.BluRay.x264-ESiR-ESiR";
    const QString underscore = "The.Godfather.1972.720p.BluRay.x264-ESiR_教父";
    // Rule 0 returns the folder name untouched.
    QTest::newRow("0 unchanged") << 0 << brackets << brackets;
    QTest::newRow("1 brackets") << 1 << brackets << "教父";
    // Rule 1 takes the text inside the first pair of ASCII square brackets, and falls back to the
    // whole name when none are present.
    QTest::newRow("1 first pair") << 1 << "x[甲]y[乙]"
                                  << "甲";
    QTest::newRow("1 no brackets") << 1 << "Heat.1995"
                                   << "Heat.1995";
    // Rule 2 reads only the full-width brackets 【】, so the next row, which has ASCII brackets,
    // comes back whole.
    QTest::newRow("2 Chinese brackets") << 2 << chinese << "教父";
    QTest::newRow("2 ASCII brackets ignored") << 2 << brackets << brackets;
    // Rule 3 keeps the text after the last underscore; the "a_b_" prefix makes sure it is the last
    // one and not the first.
    QTest::newRow("3 after last underscore") << 3 << "a_b_" + underscore << "教父";
    QTest::newRow("3 no underscore") << 3 << "Heat"
                                     << "Heat";
    // An underscore at the very end would leave nothing, so the whole name is kept.
    QTest::newRow("3 ends with underscore") << 3 << "Heat_"
                                            << "Heat_";
    // Rule numbers outside 0 to 3 give an empty title.
    QTest::newRow("other rule") << 4 << brackets << "";
}

void TestTextOps::extractTitleFromFolderName() {
    QFETCH(int, rule);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QCOMPARE(ExtractTitleFromFolderName(rule, text), title);
}

void TestTextOps::isAllDigits_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("digits");
    // Blanks around the text are trimmed first; what is left must be non-empty and made only of
    // ASCII digits, which is why full-width digits, a sign or an inner blank fail.
    QTest::newRow("digits with blanks") << " 0111161 " << true;
    QTest::newRow("zero") << "0" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks") << "   " << false;
    QTest::newRow("letter") << "011116a" << false;
    QTest::newRow("inner blank") << "01 11" << false;
    QTest::newRow("full-width digits") << "０１" << false;
    QTest::newRow("sign") << "-1" << false;
}

void TestTextOps::isAllDigits() {
    QFETCH(QString, text);
    QFETCH(bool, digits);
    QCOMPARE(IsAllDigits(text), digits);
}

void TestTextOps::isVideoFile_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("video");
    // The extension test ignores case and accepts both Windows and Unix separators.
    QTest::newRow("upper case") << "E:\\Movies\\Heat.MKV" << true;
    QTest::newRow("m2ts") << "/media/d/BDMV/STREAM/00001.m2ts" << true;
    // Only the final extension counts, so ".mkv.nfo" is not a video.
    QTest::newRow("last extension counts") << "Heat.mkv.nfo" << false;
    // An extension on a folder in the path does not count; only the last component is checked.
    QTest::newRow("folder with extension") << "E:\\Heat.avi\\cover" << false;
    QTest::newRow("audio") << "song.mp3" << false;
    QTest::newRow("no extension") << "README" << false;
}

void TestTextOps::isVideoFile() {
    QFETCH(QString, path);
    QFETCH(bool, video);
    QCOMPARE(IsVideoFile(path), video);
}

void TestTextOps::smallTextOperations() {
    // Every single quote is doubled, so "''" becomes four quotes.
    QCOMPARE(QuoteSQL("it's Tom's"), "it''s Tom''s");
    QCOMPARE(QuoteSQL("''"), "''''");
    // The nine characters Windows forbids in file names are removed, and everything else, CJK
    // text, blanks and parentheses included, is kept.
    QCOMPARE(StripFileNameChars("a<b>c/d\\e|f:g\"h*i?j"), "abcdefghij");
    QCOMPARE(StripFileNameChars("教父 (1972)"), "教父 (1972)");
    QCOMPARE(TextAfterLastSlash("http://x/a/b.jpg"), "b.jpg");
    QCOMPARE(TextAfterLastSlash("b.jpg"), "b.jpg");
    // A trailing slash leaves an empty result, while a text without any slash comes back whole.
    QCOMPARE(TextAfterLastSlash("a/"), "");
    const QStringList list = {"a", "b", "a"};
    QCOMPARE(JoinStrings(list, " / "), "a / b / a");
    // IndexOfText returns the last matching index (2, not 0), matches case-sensitively, and gives
    // -1 for an empty list.
    QCOMPARE(IndexOfText(list, "a"), 2);
    QCOMPARE(IndexOfText(list, "A"), -1);
    QCOMPARE(IndexOfText({}, "a"), -1);
}

void TestTextOps::decodeGB18030Text_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // Empty input stays empty, with no line end appended.
    QTest::newRow("empty") << QByteArray() << "";
    // 中文 in two-byte codes, é and an emoji in GB18030's four-byte codes.
    QTest::newRow("all line ends")
        << QByteArray("\xd6\xd0\xce\xc4\r\n\xa8\xa6\n\x94\x39\xfc\x36\rz")
        << QString::fromUtf8("中文\r\né\r\n😀\r\nz\r\n");
    // A final \r\n that is already present is not doubled.
    QTest::newRow("final line end kept once") << QByteArray("a\r\n") << "a\r\n";
    // Consecutive line ends survive as separate empty lines.
    QTest::newRow("empty lines") << QByteArray("\n\n") << "\r\n\r\n";
}

void TestTextOps::decodeGB18030Text() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(DecodeGB18030Text(bytes), text);
}

void TestTextOps::decodeGB18030TextReadsStreamFromItsStart() {
    QByteArray bytes("\xd6\xd0\xce\xc4\nb");
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    // The buffer is left at its end, yet the whole content is expected back, so the stream
    // overload must rewind to the start itself.
    buffer.seek(bytes.size());
    QCOMPARE(DecodeGB18030Text(buffer), QString::fromUtf8("中文\r\nb\r\n"));
}

void TestTextOps::md5OfText() {
    // Digests computed with Python's hashlib.
    QCOMPARE(MD5OfText("abc"), "900150983CD24FB0D6963F7D28E17F72");
    QCOMPARE(MD5OfText("a中b"), "0166D849F21A9D699D896EA2A79A375F"); // md5("a?b")
    QCOMPARE(MD5OfTextGBK("中文"), "BCCE109775E8E1972E9F5FCDA3E12895");
}

// The GUI-less main creates only a QCoreApplication; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestTextOps)
#include "tst_textops.moc"
