// Media technical data read through MediaInfo from the committed fixtures
// (tests/data/media, made by make-fixtures.sh), the movie-record fill, the
// subtitle languages of a folder, and the mediainfo verb of yingxia-cli.

#include "CliRunner.h"
#include "SeededCatalogue.h"

#include "app/UserPrompt.h"
#include "media/GetMediaInfo.h"
#include "media/MediaInfoOnFile.h"
#include "media/SubtitleLanguages.h"
#include "model/Movies.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include <clocale>
#include <memory>

namespace {

// Path of a committed fixture under the test data folder's media subfolder.
QString Fixture(const QString& name) {
    return QStringLiteral(YINGXIA_TEST_DATA_DIR "/media/") + name;
}

// The full seed, whose language and subtitle tables turn codes into captions.
QString RealSeed() {
    return QStringLiteral(YINGXIA_SOURCE_DATA_DIR "/seed");
}

// "Format|BitRate|Channel|Language" per track, tracks joined by " ; ".
QString Describe(const TAudioList& tracks) {
    // An empty field leaves nothing between its bars, so "TrueHD||2 声道（1/0/0.0）|" has no bit rate
    // and no language.
    QStringList lines;
    for (const TAudio& track : tracks)
        lines << QStringList{track.Format, track.BitRate, track.Channel, track.Language}.join('|');
    return lines.join(QStringLiteral(" ; "));
}

QString Describe(const TSubList& subtitles) {
    // Each subtitle becomes "ID:Name", and the subtitles are joined with commas, for example
    // "1:简,3:英".
    QStringList items;
    for (const TSubTitle& subtitle : subtitles)
        items << QString::number(subtitle.ID) + ':' + subtitle.Name;
    return items.join(',');
}

// The C library's character type for the life of the object.
class TCTypeLocale {
public:
    explicit TCTypeLocale(const char* name)
        : m_previous(std::setlocale(LC_CTYPE, nullptr)) {
        std::setlocale(LC_CTYPE, name);
    }
    // Puts back the saved setting, so a case run under "C" does not affect the cases after it.
    ~TCTypeLocale() { std::setlocale(LC_CTYPE, m_previous.constData()); }

private:
    QByteArray m_previous;
};

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // QVERIFY2 returns only from this helper, naming the path when the file cannot be opened.
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

// A record whose copy already holds data, as an editor would have it.
TMovies FilledMovie() {
    TMovies movie;
    TCollInfo& coll = movie.Coll_Info();
    coll.MediaFileName = QStringLiteral("old.avi");
    coll.FileFormat = QStringLiteral("AVI");
    coll.DPI = QStringLiteral("720x576");
    coll.ScanType = QStringLiteral("隔行扫描");
    coll.Number = QStringLiteral("A-017");
    coll.NOTES = QStringLiteral("送给父亲");
    // Two tracks already in the copy, so a fill has to replace the list rather than add to it.
    movie.Set_Coll_Audio({{0, "AC-3", "448 kb/s", "6 声道（3/2/0.1）", "汉语"},
                          {0, "DTS", "1 536 kb/s", "6 声道（3/2/0.1）", "英语"}});
    return movie;
}

} // namespace

class TMediaInfoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One real-seed catalogue is shared by all cases; the subtitle case adds its own row and
    // deletes it again.
    void initTestCase() { m_catalogue = std::make_unique<TSeededCatalogue>(RealSeed()); }

    void analysesEachKindOfFile_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("ctype");
        // The eight values of the format, in the same order as readFormat below.
        QTest::addColumn<QStringList>("format"); // in the order of TMediaFormat
        QTest::addColumn<QString>("audio");

        const QString progressive = QStringLiteral("逐行扫描");
        // AAC stereo with no bit rate; each row adds that track's language at the end.
        const QString stereoAac = QStringLiteral("AAC（LC）||2 声道（2/0/0）|");
        // The first track's language is turned into a caption from the catalogue, while "ja" has
        // no entry and stays a code.
        QTest::newRow("mkv, two tracks, one language the table lacks")
            << "film.mkv" << QByteArray()
            << QStringList{"Matroska", "AVC",  "124 kb/s",   "",
                           "160x90",   "16:9", "25.000 FPS", progressive}
            << stereoAac + "汉语 ; " + stereoAac + "ja";
        QTest::newRow("mp4") << "film.mp4" << QByteArray()
                             << QStringList{"MPEG-4", "AVC",  "95.5 kb/s",  "",
                                            "160x90", "16:9", "25.000 FPS", progressive}
                             << "AAC（LC）|32.3 kb/s|1 声道（1/0/0）|英语";
        QTest::newRow("avi, AC-3 without profile, no language")
            << "film.avi" << QByteArray()
            << QStringList{"AVI",    "MPEG-4 Visual", "176 kb/s",   "",
                           "160x90", "16:9",          "25.000 FPS", progressive}
            << "AC-3|64.0 kb/s|1 声道（1/0/0）|";
        QTest::newRow("m2ts, interlaced, 5.1")
            << "film.m2ts" << QByteArray()
            << QStringList{"BDAV",    "MPEG Video", "272 kb/s",   "",
                           "176x144", "1.222",      "25.000 FPS", "隔行扫描"}
            << "AC-3|96.0 kb/s|6 声道（3/2/0.1）|英语";
        QTest::newRow("TrueHD") << "truehd.mkv" << QByteArray()
                                << QStringList{"Matroska", "AVC",  "215 kb/s",   "",
                                               "64x36",    "16:9", "25.000 FPS", progressive}
                                << "TrueHD||2 声道（1/0/0.0）|";
        QTest::newRow("video without audio: valid, no tracks")
            << "video-only.mkv" << QByteArray()
            << QStringList{"Matroska", "AVC",  "57.9 kb/s",  "",
                           "160x90",   "16:9", "25.000 FPS", progressive}
            << "";
        const QStringList farewell{"Matroska", "AVC",  "92.7 kb/s",  "",
                                   "160x90",   "16:9", "25.000 FPS", progressive};
        const QString farewellAudio = QStringLiteral("AAC（LC）||1 声道（1/0/0）|汉语");
        QTest::newRow("non-ASCII name")
            << "霸王别姬.mkv" << QByteArray() << farewell << farewellAudio;
        // The same non-ASCII file must still be read while the C library's character type is "C".
        QTest::newRow("non-ASCII name, C locale")
            << "霸王别姬.mkv" << QByteArray("C") << farewell << farewellAudio;
    }
    void analysesEachKindOfFile() {
        QFETCH(QString, file);
        QFETCH(QByteArray, ctype);
        QFETCH(QStringList, format);
        QFETCH(QString, audio);

        std::unique_ptr<TCTypeLocale> locale;
        // A locale object is made only when the row asks for one; it is destroyed at the end of
        // the case and restores the setting.
        if (!ctype.isEmpty())
            locale = std::make_unique<TCTypeLocale>(ctype.constData());
        TRecordingPrompt prompt;
        // The catalogue is passed so that language codes can be looked up in its table.
        const TGetMediaInfo info(Fixture(file), prompt, &m_catalogue->db());
        const TMediaFormat read = info.MediaFormat();
        const QStringList readFormat{read.FileFormat,         read.VideoFormat, read.OverallBitRate,
                                     read.OverallBitRate_Max, read.DPI,         read.AspectRatio,
                                     read.FrameRate,          read.ScanType};
        QCOMPARE(readFormat, format);
        QCOMPARE(Describe(info.AudioList()), audio);
        // A file that is read successfully raises no prompt.
        QCOMPARE(prompt.shown.size(), 0);
    }

    void withoutCatalogueLanguagesStayCodes() {
        TRecordingPrompt prompt;
        // With no catalogue, languages keep the codes read from the file.
        const TGetMediaInfo info(Fixture("film.mkv"), prompt, nullptr);
        QCOMPARE(info.AudioList().value(0).Language, QString("zh"));
        QCOMPARE(info.AudioList().value(1).Language, QString("ja"));
    }

    void audioFormatTexts_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("text");
        // DTS with the profile " MA " or "XLL" becomes DTS-HD MSTR, and any other DTS profile is
        // shown in full-width parentheses.
        QTest::newRow("DTS-HD MA, older library") << "DTS"
                                                  << " MA "
                                                  << "DTS-HD MSTR";
        QTest::newRow("DTS-HD MA, newer library") << "DTS"
                                                  << "XLL"
                                                  << "DTS-HD MSTR";
        QTest::newRow("DTS:X stays as read") << "DTS"
                                             << "XLL X"
                                             << "DTS（XLL X）";
        // TrueHD is recognised both by an AC-3 profile and by the MLP FBA format.
        QTest::newRow("TrueHD by profile") << "AC-3"
                                           << "TrueHD"
                                           << "TrueHD";
        QTest::newRow("Atmos TrueHD") << "MLP FBA"
                                      << "16-ch"
                                      << "TrueHD";
        QTest::newRow("no profile") << "AC-3"
                                    << ""
                                    << "AC-3";
        // A profile is placed in parentheses exactly as read, leading space included.
        QTest::newRow("profile kept untrimmed") << "E-AC-3"
                                                << " JOC"
                                                << "E-AC-3（ JOC）";
    }
    void audioFormatTexts() {
        QFETCH(QString, format);
        QFETCH(QString, profile);
        QFETCH(QString, text);
        QCOMPARE(TGetMediaInfo::AudioFormatText(format, profile), text);
    }

    void fillsTheCopyFromAFile() {
        TMovies movie = FilledMovie();
        TRecordingPrompt prompt;
        // The fill replaces the file name, the format fields and the audio list, and leaves the
        // copy's other fields as they were.
        GetMediaInfoOnFile(movie, Fixture("film.m2ts"), prompt, &m_catalogue->db());
        const TCollInfo& coll = movie.Coll_Info();
        QCOMPARE(coll.MediaFileName, QString("film.m2ts"));
        QCOMPARE(QStringList({coll.FileFormat, coll.VideoCode, coll.DPI, coll.AspectRatio,
                              coll.OverallBitRate, coll.OverallBitRate_Max, coll.FrameRate,
                              coll.ScanType}),
                 QStringList({"BDAV", "MPEG Video", "176x144", "1.222", "272 kb/s", "",
                              "25.000 FPS", "隔行扫描"}));
        QCOMPARE(Describe(movie.Coll_Audio()), QString("AC-3|96.0 kb/s|6 声道（3/2/0.1）|英语"));
        QCOMPARE(coll.Number, QString("A-017")); // the rest of the copy is the user's
        QCOMPARE(coll.NOTES, QString("送给父亲"));
        QCOMPARE(prompt.shown.size(), 0);

        // A second fill on the same record: a file with no audio clears the two tracks that are
        // left from before.
        GetMediaInfoOnFile(movie, Fixture("video-only.mkv"), prompt, &m_catalogue->db());
        QCOMPARE(movie.Coll_Info().FileFormat, QString("Matroska"));
        QCOMPARE(movie.Coll_Info().ScanType, QString("逐行扫描"));
        QVERIFY(movie.Coll_Audio().isEmpty());
        QCOMPARE(prompt.shown.size(), 0);
    }

    void discImagesLeaveTheCopyUnchanged_data() {
        QTest::addColumn<QString>("name");
        // Disc images are recognised by extension without regard to case.
        QTest::newRow("iso") << "film.iso";
        QTest::newRow("MDF") << "film.MDF";
        QTest::newRow("nrg") << "film.nrg";
        QTest::newRow("Iso") << "FILM.Iso";
    }
    void discImagesLeaveTheCopyUnchanged() {
        QFETCH(QString, name);
        // A playable file under the image's name: not even a readable one is read.
        QTemporaryDir dir;
        const QString image = dir.filePath(name);
        QVERIFY(QFile::copy(Fixture("film.mkv"), image));
        TMovies movie = FilledMovie();
        // A copy of the record taken before the call, to compare with afterwards.
        const TMovies before = movie;
        TRecordingPrompt prompt;
        GetMediaInfoOnFile(movie, image, prompt, &m_catalogue->db());
        QCOMPARE(movie.Coll_Info(), before.Coll_Info());
        QCOMPARE(movie.Coll_Audio(), before.Coll_Audio());
        QCOMPARE(prompt.shown.size(), 0);
    }

    // A file that is read but not understood may be damaged; one that cannot
    // be read (missing, a folder, a pipe) is said to be unreadable, and a pipe
    // never keeps the analysis waiting.
    void unreadableFilesAreReported_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // null: no such file
        QTest::addColumn<QString>("message");
        const QString damaged =
            QStringLiteral("无法分析媒体文件格式信息：%1\r\n\r\n请检查该文件是否已损坏。");
        const QString unreadable = QStringLiteral("无法读取媒体文件：%1\r\n\r\n");
        // Readable content that is not understood gives the "damaged" message.
        QTest::newRow("not a media file")
            << "notes.mkv" << QByteArray("just some text\n") << damaged;
        QTest::newRow("empty file") << "empty.avi" << QByteArray("") << damaged;
        QTest::newRow("cut-off header")
            << "cut.mp4" << QByteArray::fromHex("0000001c6674797069736f6d") << damaged;
        // A missing file or a pipe gives the "unreadable" message instead.
        QTest::newRow("missing") << "missing.mkv" << QByteArray() << unreadable;
#ifdef Q_OS_UNIX
        // The "fifo" marker makes the case create a named pipe rather than write a file.
        QTest::newRow("pipe") << "pipe.mkv" << QByteArray("fifo") << unreadable;
#endif
    }
    void unreadableFilesAreReported() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
#ifdef Q_OS_UNIX
        // The pipe is made with owner-only read and write; nothing ever writes to it, so a read
        // that waited on it would never end.
        if (content == "fifo")
            QCOMPARE(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
        else
#endif
            if (!content.isNull())
            WriteFile(path, content);

        TMovies movie = FilledMovie();
        TRecordingPrompt prompt;
        GetMediaInfoOnFile(movie, path, prompt, &m_catalogue->db());
        const TCollInfo& coll = movie.Coll_Info();
        // The file name is recorded even when the analysis fails.
        QCOMPARE(coll.MediaFileName, name);
        QCOMPARE(QStringList({coll.FileFormat, coll.VideoCode, coll.DPI, coll.AspectRatio,
                              coll.FrameRate, coll.ScanType}),
                 QStringList({"", "", message == damaged() ? "x" : "", "", "", ""}));
        QVERIFY(movie.Coll_Audio().isEmpty());
        // Exactly one error prompt titled 提示, whose text begins with the message filled in with
        // the full path.
        QCOMPARE(prompt.shown.size(), 1);
        QCOMPARE(prompt.shown[0].icon, TUserPrompt::Icon::Error);
        QCOMPARE(prompt.shown[0].title, QString("提示"));
        QVERIFY2(prompt.shown[0].text.startsWith(message.arg(path)),
                 qPrintable(prompt.shown[0].text));
    }

    // The expected pairs are the table's ID and caption for each language found.
    void subtitleLanguagesFromFileNames() {
        // subs/: Film.chs.srt, Film.ENG.ASS, Subs/Film.gb.srt (简 again),
        // Film.cht.txt (not a subtitle file), Film.chsx.srt (no token).
        QCOMPARE(Describe(DetectSubtitleLanguages(m_catalogue->db(), Fixture("subs"))),
                 QString("1:简,3:英"));
        // A folder that does not exist gives no subtitles and no prompt.
        QCOMPARE(Describe(DetectSubtitleLanguages(m_catalogue->db(), Fixture("no-such-folder"))),
                 QString());

        // Tokens are trimmed, empty pieces ignored, the table's order kept.
        m_catalogue->exec("insert into DICT_SUBTITLES (ID, NAME, ABRIDGE, SORTNO) "
                          "values (4, '日', ' jpn / / ja ', 4)");
        QTemporaryDir dir;
        WriteFile(dir.filePath("Film.JA.smi"), "x");
        WriteFile(dir.filePath("Film.big5.sub"), "x");
        WriteFile(dir.filePath("Film.ssa"), "x");
        const QString found = Describe(DetectSubtitleLanguages(m_catalogue->db(), dir.path()));
        // The row is deleted before the comparison, because a failing QCOMPARE returns at once and
        // would otherwise leave the row behind for later cases.
        m_catalogue->exec("delete from DICT_SUBTITLES where ID = 4");
        QCOMPARE(found, QString("2:繁,4:日"));
    }

    void cliPrintsTheRecordAsJson() {
        // A separate catalogue, closed, because the command-line program opens the file by itself.
        TSeededCatalogue catalogue(RealSeed());
        catalogue.close(); // the command-line program attaches by itself
        QTemporaryDir home;
        // A fresh home folder for each run; --subtitles adds the SubTitles array to the printed
        // record.
        const TCliResult result = RunCli({"--home", home.path(), "--catalogue", catalogue.path(),
                                          "mediainfo", Fixture("film.mkv"), "--subtitles"});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        // Standard output holds only the JSON record, which is parsed here as one object.
        const QJsonObject json = QJsonDocument::fromJson(result.out.toUtf8()).object();
        QCOMPARE(json["MediaFileName"].toString(), QString("film.mkv"));
        const QJsonObject format = json["MediaFormat"].toObject();
        QCOMPARE(format["FileFormat"].toString(), QString("Matroska"));
        QCOMPARE(format["DPI"].toString(), QString("160x90"));
        QCOMPARE(format["ScanType"].toString(), QString("逐行扫描"));
        const QJsonArray audio = json["AudioList"].toArray();
        QCOMPARE(audio.size(), 2);
        QCOMPARE(audio[0].toObject()["Language"].toString(), QString("汉语"));
        QCOMPARE(audio[1].toObject()["Format"].toString(), QString("AAC（LC）"));
        // The fixture folder holds the subtitle folder subs/.
        QCOMPARE(json["SubTitles"].toArray(), QJsonArray({QJsonObject{{"ID", 1}, {"Name", "简"}},
                                                          QJsonObject{{"ID", 3}, {"Name", "英"}}}));

        // A shell script given as media: the command exits with 1, writes the damaged-file message
        // to standard error and prints nothing to standard output.
        const TCliResult broken =
            RunCli({"--home", home.path(), "mediainfo", Fixture("make-fixtures.sh")});
        QCOMPARE(broken.exitCode, 1);
        QVERIFY(broken.err.contains("请检查该文件是否已损坏。"));
        QVERIFY(broken.out.isEmpty());
    }

private:
    // The same text as the "damaged" rows in the data function, used to tell the two kinds of
    // message apart.
    static QString damaged() {
        return QStringLiteral("无法分析媒体文件格式信息：%1\r\n\r\n请检查该文件是否已损坏。");
    }

    // Made in initTestCase from the real seed and kept for every case.
    std::unique_ptr<TSeededCatalogue> m_catalogue;
};

// The tests show no widgets, so no GUI application object is needed.
QTEST_GUILESS_MAIN(TMediaInfoTest)
#include "tst_mediainfo.moc"
