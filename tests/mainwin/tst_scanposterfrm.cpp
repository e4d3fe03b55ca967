// The dialog that lists the pictures of every film's folder as posters, shown
// offscreen over a real catalogue.

#include "SeededCatalogue.h"
#include "TestFiles.h"

#include "app/UserPrompt.h"
#include "mainwin/ui/ScanPosterFrm.h"
#include "model/PosterStore.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {} // namespace

class TScanPosterFrmTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TSeededCatalogue> m_template;
    std::unique_ptr<TSeededCatalogue> m_cat;
    std::unique_ptr<QTemporaryDir> m_dir;

    // Joins with a single "/", so a name such as "program/" keeps its trailing slash when it is
    // handed to PosterFolder.
    QString path(const QString& name) const { return m_dir->path() + "/" + name; }
    // The count comes back as text, so the cases compare it with "4" or "0" rather than with
    // numbers.
    QString posterCount() { return m_cat->scalar("select count(*) from FILM_POSTER"); }

    // Finds a child by its objectName and stops the whole test program with qFatal when it is
    // absent, so callers can use the pointer at once without a null check.
    template <typename T> static T* Child(QWidget& parent, const char* name) {
        auto* child = parent.findChild<T*>(QString::fromLatin1(name));
        if (!child)
            qFatal("no widget %s", name);
        return child;
    }

private slots:
    // Two films, each with a copy in a folder holding two pictures.
    void initTestCase() {
        // Built once and closed below; each case then works on its own copy, so posters added in
        // one case never reach the next.
        m_template = std::make_unique<TSeededCatalogue>();
        for (int id : {1, 2}) {
            m_template->exec("insert into FILM (ID, TITLE, COVERID) values (:ID, 'f', 0)",
                             {{"ID", id}});
        }
        m_template->close();
    }
    void init() {
        m_cat = TSeededCatalogue::copyOf(m_template->path());
        // The temporary folder holds the films' folders and the program folder that the poster
        // folder is made under, and it is removed with everything in it by cleanup.
        m_dir = std::make_unique<QTemporaryDir>();
        for (int id : {1, 2}) {
            const QString folder = path(QStringLiteral("Movies/%1").arg(id));
            // Widths 10*id and 10*id+1 give four pictures of different sizes (10, 11, 20 and 21
            // wide); the second one lies in a subfolder and has an upper-case extension, and the
            // expected count of 4 shows that both are found.
            QVERIFY(WriteTestFile(folder + "/a.jpg", TestJpeg(10 * id, 10, Qt::blue)));
            QVERIFY(WriteTestFile(folder + "/sub/b.JPG", TestJpeg(10 * id + 1, 10, Qt::blue)));
            // Each copy row points its film at its own folder through SAVEDIR, and the scan visits
            // those folders.
            m_cat->insert("COLLECTION",
                          TSeededCatalogue::Row(
                              {{"ID", id}, {"FILMID", id}, {"SAVEMODE", 1}, {"SAVEDIR", folder}}));
        }
    }
    void cleanup() {
        // Both are dropped after every case, so the next init starts from a fresh catalogue copy
        // and an empty folder.
        m_cat.reset();
        m_dir.reset();
    }

    void explainsBeforeStarting() {
        TRecordingPrompt prompt;
        TScanPosterFrm dialog(m_cat->db(), PosterFolder(path("program/")), prompt);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), "扫描影片目录图片...");
        QCOMPARE(Child<QLabel>(dialog, "lbl_Info2")->text(),
                 "2.图片不会重复导入，您随时可以使用本功能。");
        QCOMPARE(Child<QPushButton>(dialog, "btn_Start")->text(), "开始扫描");
        QVERIFY(Child<QPushButton>(dialog, "btn_Start")->isVisible());
        QVERIFY(!Child<QProgressBar>(dialog, "ProgressBar")->isVisible());
        QVERIFY(!Child<QPushButton>(dialog, "btn_Cancel")->isVisible());
    }

    void scanListsPicturesAndAccepts() {
        TRecordingPrompt prompt;
        const QString posters = PosterFolder(path("program/"));
        TScanPosterFrm dialog(m_cat->db(), posters, prompt);
        dialog.show();
        // The scan runs to its end inside this click, so the checks that follow see the dialog's
        // final state.
        QTest::mouseClick(Child<QPushButton>(dialog, "btn_Start"), Qt::LeftButton);

        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.addedCount(), 4);
        QCOMPARE(posterCount(), "4");
        QCOMPARE(QDir(posters).entryList(QDir::Files).size(), 4);
        QVERIFY(prompt.shown.isEmpty());
        // Progress counts folders, not pictures: two copies give 2 even though four pictures were
        // added.
        QCOMPARE(Child<QProgressBar>(dialog, "ProgressBar")->value(), 2);
        // The status label still holds the text of the last folder after the dialog has closed.
        QVERIFY(Child<QLabel>(dialog, "lbl_Status")->text().startsWith("正在扫描："));
        QVERIFY(Child<QLabel>(dialog, "lbl_Status")->text().endsWith("..."));
    }

    // The user presses "取消" (or closes the window) while the first folder is
    // shown: the scan ends there and the dialog is rejected.
    void cancelStopsTheScan_data() {
        QTest::addColumn<bool>("byClosing");
        QTest::newRow("取消") << false;
        QTest::newRow("close button") << true;
    }
    void cancelStopsTheScan() {
        QFETCH(bool, byClosing);
        TRecordingPrompt prompt;
        TScanPosterFrm dialog(m_cat->db(), PosterFolder(path("program/")), prompt);
        dialog.show();
        // A zero-delay timer fires only when events are processed, and that happens during the
        // scan that the click below starts. The lambda therefore runs mid-scan, where isScanning
        // must be true. It has to be set up before the click, because the click does not return
        // until the scan has ended.
        QTimer::singleShot(0, &dialog, [&dialog, byClosing] {
            QVERIFY(dialog.isScanning());
            if (byClosing)
                dialog.close();
            else
                Child<QPushButton>(dialog, "btn_Cancel")->click();
        });
        QTest::mouseClick(Child<QPushButton>(dialog, "btn_Start"), Qt::LeftButton);

        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
        QVERIFY(!dialog.isScanning());
        // Stopping on the first folder adds nothing, not even that folder's pictures.
        QCOMPARE(dialog.addedCount(), 0);
        QCOMPARE(posterCount(), "0");
    }

    // The poster folder's place is taken by a file, so the folder cannot be made
    // (permissions would not stop the root user the tests may run as).
    void posterFolderThatCannotBeMade() {
        const QString program = path("blocked/");
        // A plain file takes the path where the poster folder would go, as the expected message
        // below shows, so making the folder fails whatever the user's rights.
        QVERIFY(WriteTestFile(program + "Poster", "a file where the folder should be"));
        TRecordingPrompt prompt;
        TScanPosterFrm dialog(m_cat->db(), PosterFolder(program), prompt);
        dialog.show();
        QTest::mouseClick(Child<QPushButton>(dialog, "btn_Start"), Qt::LeftButton);

        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Only the one error prompt appears; the scan stops after it and adds no rows.
        QCOMPARE(prompt.shown.size(), 1);
        QCOMPARE(prompt.shown[0].icon, TUserPrompt::Icon::Error);
        QCOMPARE(prompt.shown[0].text,
                 "无法创建文件夹：" + program + "Poster，请确认您具有对软件所在目录的权限！");
        QCOMPARE(posterCount(), "0");
    }
};

QTEST_MAIN(TScanPosterFrmTest)
#include "tst_scanposterfrm.moc"
