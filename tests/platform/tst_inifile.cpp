/*
 * Checks TIniFile, a reader and writer of sectioned key=value files, against real files in one
 * temporary folder: each test puts raw bytes at the test path, builds a fresh TIniFile on it with
 * the GBK code page (936), and compares what it reads and the bytes left on disk. Names match
 * without regard to case, and writes keep the file's comments, stray lines, order, line endings
 * and encoding, changing only the lines touched. Further tests pin when a file switches to UTF-8
 * with a byte-order mark, and how pipes, devices, folders and files over 4 MB are refused while
 * reads give their defaults.
 */
#include "FifoFixture.h"

#include "platform/CodePage.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// One code page number is passed both to TIniFile and to the helpers that build expected bytes, so
// both sides encode alike.
constexpr int kGbk = 936;

QByteArray Gbk(const QString& text) {
    // Encodes text as a file in that code page stores it, to build inputs and expected contents.
    return WideToCodePage(text, kGbk);
}

QByteArray Utf16WithBom(const QString& text) {
    QStringEncoder encoder(QStringEncoder::Utf16LE);
    // Prepends the UTF-16 little-endian byte-order mark to the encoded text, giving a file in that
    // encoding.
    return "\xFF\xFE" + QByteArray(encoder.encode(text));
}

} // namespace

class TIniFileTest : public QObject {
    Q_OBJECT

private:
    // One folder for the whole test object; init() deletes the file before each test, so every
    // test starts with no file at m_path.
    QTemporaryDir m_dir;
    QString m_path;

    // Writes raw bytes past TIniFile; a void function, as QVERIFY needs, so a failed open fails
    // the current test.
    void WriteBytes(const QByteArray& bytes) {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Returns an empty array when the file is missing, so checks that nothing was created can
    // compare against it.
    QByteArray Bytes() const {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A fresh object on every call, opened with the code page used for files without a byte-order
    // mark.
    TIniFile Ini() const { return TIniFile(m_path, kGbk); }

private slots:
    void init() {
        m_path = m_dir.filePath(u"test.ini"_s);
        QFile::remove(m_path);
    }

    // Lookups ignore case in section and key names, yet a write keeps the spelling already in the
    // file: TimeOut stays TimeOut though it was written as timeOut.
    void namesAreCaseInsensitive() {
        WriteBytes("[DownLoadFilmInfo]\r\nTimeOut=30\r\n");
        TIniFile ini = Ini();
        QCOMPARE(ini.ReadString(u"downloadfilminfo"_s, u"TIMEOUT"_s, u"x"_s), u"30"_s);
        QVERIFY(ini.SectionExists(u"DownloadFilmInfo"_s));
        QVERIFY(ini.ValueExists(u"DOWNLOADFILMINFO"_s, u"timeout"_s));
        QVERIFY(ini.WriteInteger(u"DownloadFilmInfo"_s, u"timeOut"_s, 45));
        QCOMPARE(Bytes(), "[DownLoadFilmInfo]\r\nTimeOut=45\r\n");
    }

    void readsValueForms_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("integer");  // read with default -7
        QTest::addColumn<bool>("boolean"); // read with default true

        QTest::newRow("plain") << "abc"_ba << u"abc"_s << -7 << true;
        QTest::newRow("blanks trimmed") << "   42  \t"_ba << u"42"_s << 42 << true;
        QTest::newRow("double quotes") << "\" a b \""_ba << u" a b "_s << -7 << true;
        QTest::newRow("single quotes") << "'x'"_ba << u"x"_s << -7 << true;
        QTest::newRow("quoted number") << "\"12\""_ba << u"12"_s << 12 << true;
        // A lone opening quote is not stripped; only a matching pair is.
        QTest::newRow("one quote only") << "\"abc"_ba << u"\"abc"_s << -7 << true;
        // ReadInteger takes a leading number and ignores what follows, so "12px" gives 12.
        QTest::newRow("leading integer") << "12px"_ba << u"12px"_s << 12 << true;
        QTest::newRow("negative") << "-1"_ba << u"-1"_s << -1 << true;
        QTest::newRow("plus sign") << "+3"_ba << u"+3"_s << 3 << true;
        // In these rows the boolean is false exactly where the integer reads 0, as with "0" and
        // "0x10".
        QTest::newRow("zero") << "0"_ba << u"0"_s << 0 << false;
        QTest::newRow("hex is not read as hex") << "0x10"_ba << u"0x10"_s << 0 << false;
        // An empty value reads as an empty string, not as the default text.
        QTest::newRow("empty") << ""_ba << QString() << -7 << true;
        QTest::newRow("sign only") << "-"_ba << u"-"_s << -7 << true;
        // A number beyond int range gives the default, -7, rather than a wrapped value.
        QTest::newRow("too large") << "99999999999"_ba << u"99999999999"_s << -7 << true;
    }

    void readsValueForms() {
        QFETCH(QByteArray, stored);
        QFETCH(QString, text);
        QFETCH(int, integer);
        QFETCH(bool, boolean);
        // Blanks around the key and after "=" are part of every row, so every row also tests
        // trimming.
        WriteBytes("[S]\r\n  Key  =" + stored + "\r\n");
        const TIniFile ini = Ini();
        QCOMPARE(ini.ReadString(u"S"_s, u"Key"_s, u"default"_s), text);
        QCOMPARE(ini.ReadInteger(u"S"_s, u"Key"_s, -7), integer);
        QCOMPARE(ini.ReadBool(u"S"_s, u"Key"_s, true), boolean);
    }

    void missingKeysGiveTheDefault() {
        // A commented-out key and a line with no "=" are not entries, and a key from another
        // section does not count.
        WriteBytes("[S]\r\n;Key=1\r\nKey\r\n[T]\r\nOther=2\r\n");
        const TIniFile ini = Ini();
        QCOMPARE(ini.ReadString(u"S"_s, u"Key"_s, u"d"_s), u"d"_s);
        QCOMPARE(ini.ReadInteger(u"S"_s, u"Other"_s, 5), 5);
        QCOMPARE(ini.ReadString(u"Nope"_s, u"Key"_s, u"d"_s), u"d"_s);
        QVERIFY(!ini.ValueExists(u"S"_s, u"Key"_s));
        // A missing file reads as empty, so the default 9 comes back.
        QCOMPARE(TIniFile(m_dir.filePath(u"missing.ini"_s)).ReadInteger(u"S"_s, u"K"_s, 9), 9);
    }

    void writesKeepLayoutAndOrder() {
        WriteBytes("; settings of the catalogue\n"
                   "\n"
                   "[Status]\n"
                   "Window_Top = 10\n"
                   "; width in pixels\n"
                   "Window_Width=800\n"
                   "stray text line\n"
                   "\n"
                   "[Options]\n"
                   "SkinID=2");
        TIniFile ini = Ini();
        QVERIFY(ini.WriteInteger(u"status"_s, u"window_top"_s, 20));
        QVERIFY(ini.WriteString(u"Status"_s, u"NavBar_Left"_s, u"185"_s));
        QVERIFY(ini.WriteString(u"Proxy"_s, u"Port"_s, u"8080"_s));
        QVERIFY(ini.WriteInteger(u"Options"_s, u"SkinID"_s, 2));
        // The rewritten line loses the blanks around "=", the new key lands after the section's
        // last entry and before the stray text line, the new section is appended after a blank
        // line, and a final line break is added, all with the file's own "\n" endings.
        QCOMPARE(Bytes(), "; settings of the catalogue\n"
                          "\n"
                          "[Status]\n"
                          "Window_Top=20\n"
                          "; width in pixels\n"
                          "Window_Width=800\n"
                          "NavBar_Left=185\n"
                          "stray text line\n"
                          "\n"
                          "[Options]\n"
                          "SkinID=2\n"
                          "\n"
                          "[Proxy]\n"
                          "Port=8080\n");
        // Keys come back in file order with their stored spelling; the stray text line is not a
        // key.
        QCOMPARE(ini.ReadSection(u"STATUS"_s),
                 QStringList({u"Window_Top"_s, u"Window_Width"_s, u"NavBar_Left"_s}));
        QCOMPARE(ini.ReadSections(), QStringList({u"Status"_s, u"Options"_s, u"Proxy"_s}));
    }

    void newFileIsAnsiWithCrLf() {
        TIniFile ini = Ini();
        QVERIFY(ini.WriteString(u"影片"_s, u"名称"_s, u"星际穿越"_s));
        QVERIFY(ini.WriteBool(u"B"_s, u"On"_s, true));
        // A file that does not exist yet is made in the GBK code page with CRLF endings, a blank
        // line between sections, and true stored as 1.
        QCOMPARE(Bytes(), Gbk(u"[影片]\r\n名称=星际穿越\r\n\r\n[B]\r\nOn=1\r\n"_s));
        QCOMPARE(ini.ReadString(u"影片"_s, u"名称"_s, QString()), u"星际穿越"_s);
    }

    void valuesReadBackAsWritten_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("plain") << u"D:\\电影\\"_s << u"D:\\电影\\"_s;
        QTest::newRow("empty") << QString() << QString();
        // Reads trim blanks and strip quotes, yet these values come back exactly as written, so
        // what the writer stores must be undone by the reader.
        QTest::newRow("leading blank") << u"  secret"_s << u"  secret"_s;
        QTest::newRow("trailing blank") << u"secret "_s << u"secret "_s;
        QTest::newRow("quoted") << u"\"quoted\""_s << u"\"quoted\""_s;
        QTest::newRow("single quoted") << u"'x'"_s << u"'x'"_s;
        QTest::newRow("inner quote") << u"a\"b"_s << u"a\"b"_s;
        // Each line-break character becomes one blank, so "\r\n" gives two and "\n" one, and no
        // new line can start inside the value.
        QTest::newRow("line breaks cannot add entries")
            << u"x\r\n[Evil]\nKey2=1"_s << u"x  [Evil] Key2=1"_s;
    }

    void valuesReadBackAsWritten() {
        QFETCH(QString, value);
        QFETCH(QString, readBack);
        TIniFile ini = Ini();
        QVERIFY(ini.WriteString(u"S"_s, u"Key"_s, value));
        QCOMPARE(ini.ReadString(u"S"_s, u"Key"_s, u"default"_s), readBack);
        // The value adds exactly one section and one key, so nothing in it became an entry of its
        // own.
        QCOMPARE(ini.ReadSections(), QStringList{u"S"_s});
        QCOMPARE(ini.ReadSection(u"S"_s), QStringList{u"Key"_s});
    }

    void floats_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<double>("value"); // read with default -1
        QTest::newRow("date with time") << "45123.25"_ba << 45123.25;
        QTest::newRow("blanks") << " 2.5 "_ba << 2.5;
        // A decimal comma reads like a point, so "1,5" gives 1.5.
        QTest::newRow("decimal comma") << "1,5"_ba << 1.5;
        QTest::newRow("text") << "abc"_ba << -1.0;
        // NaN and infinity are refused and give the default, -1.
        QTest::newRow("not a number") << "nan"_ba << -1.0;
        QTest::newRow("infinite") << "inf"_ba << -1.0;
    }

    void floats() {
        QFETCH(QByteArray, stored);
        QFETCH(double, value);
        WriteBytes("[S]\r\nDate=" + stored + "\r\n");
        QCOMPARE(Ini().ReadFloat(u"S"_s, u"Date"_s, -1), value);
    }

    void floatRoundTrip() {
        TIniFile ini = Ini();
        QVERIFY(ini.WriteFloat(u"Options"_s, u"CheckUpgradelastDate2"_s, 45123.75));
        // 45123.75 is written as exactly those digits and reads back equal.
        QCOMPARE(Bytes(), "[Options]\r\nCheckUpgradelastDate2=45123.75\r\n");
        QCOMPARE(ini.ReadFloat(u"Options"_s, u"CheckUpgradelastDate2"_s, 0), 45123.75);
    }

    void duplicateSectionsReadAsOneAndEraseTogether() {
        // Sections "A" and "a" count as one: listed once in their first spelling, their keys
        // gathered in file order, and the first x (1) winning over the later one (5).
        WriteBytes("[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\nY=3\r\n[a]\r\nz=4\r\nx=5\r\n");
        TIniFile ini = Ini();
        QCOMPARE(ini.ReadSections(), QStringList({u"A"_s, u"B"_s}));
        QCOMPARE(ini.ReadSection(u"a"_s), QStringList({u"x"_s, u"z"_s}));
        QCOMPARE(ini.ReadString(u"A"_s, u"x"_s, QString()), u"1"_s);
        QCOMPARE(ini.ReadString(u"A"_s, u"Z"_s, QString()), u"4"_s);

        // Both y and Y go, since the final bytes hold neither, yet the emptied section [B] stays.
        QVERIFY(ini.DeleteKey(u"b"_s, u"y"_s));
        QVERIFY(!ini.ValueExists(u"B"_s, u"y"_s));
        QVERIFY(ini.SectionExists(u"B"_s));
        // Both [A] and [a] go with all their keys and the blank line, leaving only "[B]\r\n".
        QVERIFY(ini.EraseSection(u"a"_s));
        QVERIFY(!ini.SectionExists(u"A"_s));
        QCOMPARE(Bytes(), "[B]\r\n");
    }

    void removingFromMissingFileCreatesNothing() {
        TIniFile ini = Ini();
        // Removing from a file that does not exist reports success and creates no file.
        QVERIFY(ini.EraseSection(u"A"_s));
        QVERIFY(ini.DeleteKey(u"A"_s, u"k"_s));
        QVERIFY(!QFile::exists(m_path));
    }

    void keepsTheFilesEncoding_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // The same text in four encodings; after the write each file must keep its own encoding,
        // byte-order mark and CRLF endings.
        const QString text = u"; 封面视图\r\n[CoverView]\r\n片名=1\r\n"_s;
        const QString changed = text + u"票房=1\r\n"_s;
        QTest::newRow("GBK") << Gbk(text) << Gbk(changed);
        QTest::newRow("UTF-8") << text.toUtf8() << changed.toUtf8();
        const QByteArray bom("\xEF\xBB\xBF");
        QTest::newRow("UTF-8 with BOM")
            << QByteArray(bom + text.toUtf8()) << QByteArray(bom + changed.toUtf8());
        QTest::newRow("UTF-16 with BOM") << Utf16WithBom(text) << Utf16WithBom(changed);
    }

    void keepsTheFilesEncoding() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        WriteBytes(before);
        TIniFile ini = Ini();
        // Reading first proves each encoding was decoded right before the write.
        QCOMPARE(ini.ReadSection(u"coverview"_s), QStringList{u"片名"_s});
        QCOMPARE(ini.ReadInteger(u"CoverView"_s, u"片名"_s, 0), 1);
        QVERIFY(ini.WriteBool(u"CoverView"_s, u"票房"_s, true));
        QCOMPARE(Bytes(), after);
    }

    // "影匣" in GBK is also valid UTF-8 (two two-byte sequences).
    void gbkThatPassesForUtf8IsReadAsGbk() {
        // These bytes also pass as UTF-8, yet they must be read in the code page.
        WriteBytes(Gbk(u"[S]\r\nDBPath=/srv/影匣/\r\n"_s));
        QCOMPARE(Ini().ReadString(u"S"_s, u"DBPath"_s, QString()), u"/srv/影匣/"_s);
    }

    void textTheAnsiFileCannotHoldSwitchesToUtf8_data() {
        QTest::addColumn<QString>("value");
        // A character the code page cannot hold.
        QTest::newRow("character outside GBK") << u"🎬 片"_s;
        // GBK bytes E5 BD B1 41 form valid UTF-8 with a three-byte sequence.
        QTest::newRow("GBK bytes that pass for UTF-8") << CodePageToWide("\xE5\xBD\xB1\x41", kGbk);
    }

    void textTheAnsiFileCannotHoldSwitchesToUtf8() {
        QFETCH(QString, value);
        WriteBytes("[A]\r\nName=1\r\n");
        TIniFile ini = Ini();
        QVERIFY(ini.WriteString(u"A"_s, u"Note"_s, value));
        // In both rows the whole file is rewritten as UTF-8 with a byte-order mark, old lines
        // included, and the value reads back unchanged.
        QCOMPARE(Bytes(), QByteArray("\xEF\xBB\xBF" +
                                     (u"[A]\r\nName=1\r\nNote="_s + value + u"\r\n"_s).toUtf8()));
        QCOMPARE(ini.ReadString(u"A"_s, u"Note"_s, QString()), value);
    }

    // A settings file that is a pipe or a device would hang every reader, and a
    // huge one slow every reader down: each is refused at once, reads give
    // their defaults, and writes leave the user's file as it is.
    void refusedFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("named pipe") << u"pipe"_s << u"命名管道"_s;
        QTest::newRow("link to /dev/zero") << u"zero"_s << u"设备"_s;
        QTest::newRow("folder") << u"folder"_s << u"文件夹"_s;
        // The size in the expected message is the file's 5 MB of padding, matched within the text
        // together with the file's name.
        QTest::newRow("over 4 MB") << u"large"_s << u"vovo.cfg”太大（5.0 MB，超过 4 MB）"_s;
    }

    void refusedFiles() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"vovo.cfg"_s);
        std::unique_ptr<TFifoFixture> pipe;
        QByteArray large;
        if (kind == u"pipe") {
            pipe = std::make_unique<TFifoFixture>(path);
            QVERIFY(pipe->made());
        } else if (kind == u"zero") {
            QVERIFY(QFile::link(u"/dev/zero"_s, path));
        } else if (kind == u"folder") {
            QVERIFY(QDir(dir.path()).mkdir(u"vovo.cfg"_s));
        } else {
            // The file opens with a valid entry, so a reader that ignored the size limit would
            // return 1 instead of the default 7.
            large = "[Status]\r\nWindowState=1\r\n" + QByteArray(5 * 1024 * 1024, ';');
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(large) == large.size());
        }
        TIniFile ini(path, kGbk);
        // The problem is known right after construction, before any read or write is asked for.
        QVERIFY2(ini.ReadProblem().contains(reason), qPrintable(ini.ReadProblem()));
        QVERIFY(ini.ReadProblem().contains(u"不会改写"_s));
        QCOMPARE(ini.ReadInteger(u"Status"_s, u"WindowState"_s, 7), 7);
        QCOMPARE(ini.ReadSections(), QStringList());

        // A write or erase fails and LastError repeats the read problem; the checks below prove
        // the large file, the link and the folder were left as they were.
        QVERIFY(!ini.WriteInteger(u"Status"_s, u"WindowState"_s, 0));
        QCOMPARE(ini.LastError(), ini.ReadProblem());
        QVERIFY(!ini.EraseSection(u"Status"_s));
        if (kind == u"large") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.readAll() == large);
        }
        QCOMPARE(QFileInfo(path).isSymLink(), kind == u"zero");
        QCOMPARE(QFileInfo(path).isDir(), kind == u"folder");
    }

    void plainAndMissingFilesAreRead() {
        TIniFile ini = Ini();
        // A missing file is no problem, and the text stays empty after plain bytes appear.
        QCOMPARE(ini.ReadProblem(), QString());
        WriteBytes("[A]\r\nk=1\r\n");
        QCOMPARE(ini.ReadProblem(), QString());
        QVERIFY(ini.WriteInteger(u"A"_s, u"k"_s, 2));
        // A successful write leaves LastError empty.
        QCOMPARE(ini.LastError(), QString());
    }

    void writeAllLinesReplacesTheFile() {
        WriteBytes("[Old]\nk=v\n");
        TIniFile ini = Ini();
        QVERIFY(ini.WriteAllLines({u"[新]"_s, u"k=1"_s}));
        // WriteAllLines replaces the whole file with the given lines, in the code page with CRLF
        // endings, whatever the old file held.
        QCOMPARE(Bytes(), Gbk(u"[新]\r\nk=1\r\n"_s));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TIniFileTest)
#include "tst_inifile.moc"
