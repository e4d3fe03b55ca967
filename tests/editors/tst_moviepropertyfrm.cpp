// The film property editor's window offscreen on a real catalogue: adding a
// film by hand, editing one in place, cancelling, refused and failed saves,
// the people lists, the cover, and the rules that enable and show controls.

#include "SeededCatalogue.h"
#include "TestFiles.h"

#include "app/UserPrompt.h"
#include "editors/ui/MoviePropertyFrm.h"
#include "editors/ui/MoviePropertyPages.h"
#include "editors/ui/MovieProperty_BurnPropertyFrm.h"
#include "editors/ui/MovieProperty_CountryFrm.h"
#include "model/MovieJson.h"
#include "model/MovieLoad.h"
#include "model/MovieSave.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Runs `fill` on the next modal dialog of type T once it is open.
template <typename T> void OnNextDialog(std::function<void(T&)> fill) {
    // The zero-delay timer is queued before the click that opens the dialog, so it fires inside
    // the dialog's own event loop. If the active modal widget is of another type or there is none,
    // fill is not run and the dialog stays open.
    QTimer::singleShot(0, [fill] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget()))
            fill(*dialog);
    });
}

// Prompt texts in the order they were shown.
QStringList Texts(const TRecordingPrompt& prompt) {
    QStringList texts;
    for (const auto& shown : prompt.shown)
        texts << shown.text;
    return texts;
}

// Column 0 of each top-level row, in display order.
QStringList Captions(const QTreeWidget* list) {
    QStringList captions;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        captions << list->topLevelItem(row)->text(0);
    return captions;
}

// The selection is cleared first so that only the given row is selected when a delete or move
// command runs.
void Select(QTreeWidget* list, int row) {
    list->clearSelection();
    list->topLevelItem(row)->setSelected(true);
}

// Only the ID and Chinese name are set; every other field keeps its default.
TPerson Person(int id, const QString& name) {
    TPerson person;
    person.ID = id;
    person.Name_cn = name;
    return person;
}

} // namespace

class TestMoviePropertyFrm : public QObject {
    Q_OBJECT

private:
    // Seeded once in initTestCase with five people and copied for every test.
    std::unique_ptr<TSeededCatalogue> m_template;
    std::unique_ptr<TSeededCatalogue> m_cat;
    // A new temporary folder per test holds the poster folder, the configuration file and any
    // files the tests write.
    std::unique_ptr<QTemporaryDir> m_dir;
    TRecordingPrompt m_prompt;
    // Taken from the front by choosePerson; once empty, the picker answers nullopt, as if
    // cancelled.
    QList<TPerson> m_people;   // the person picker's answers, in turn
    QStringList m_chosenFiles; // the file dialogs' answer

    // Both paths lie inside the test's temporary folder, so saves and posters never touch a real
    // installation.
    TMovieEditor::TPaths paths() const {
        return {m_dir->filePath(QStringLiteral("Poster")),
                m_dir->filePath(QStringLiteral("vovo.cfg"))};
    }

    // filmId 0 opens a new film; any other ID loads that stored film. The choosers are replaced so
    // no real file, folder or person dialog opens; each returns what the test queued. A failed
    // load returns nullptr, which the tests check with QVERIFY.
    std::unique_ptr<TMoviePropertyFrm> window(int filmId, const TMovies& record = TMovies()) {
        auto frm =
            std::make_unique<TMoviePropertyFrm>(m_cat->db(), m_prompt, record, filmId, paths());
        TMoviePropertyFrm::TChoosers choosers;
        choosers.openFiles = [this](QWidget*, const QString&, const QString&) {
            return m_chosenFiles;
        };
        // QList::value(0) gives an empty string when no file is queued.
        choosers.openFile = [this](QWidget*, const QString&, const QString&) {
            return m_chosenFiles.value(0);
        };
        choosers.chooseFolder = [this](QWidget*, const QString&) { return m_chosenFiles.value(0); };
        choosers.choosePerson = [this](QWidget*, bool) -> std::optional<TPerson> {
            if (m_people.isEmpty())
                return std::nullopt;
            return m_people.takeFirst();
        };
        frm->setChoosers(choosers);
        if (!frm->load())
            return nullptr;
        // The window is shown so that visibility and focus checks work.
        frm->show();
        return frm;
    }

    // Every film as its JSON export, one line per film, with the cover rows.
    QStringList catalogueExport() {
        // Each film is loaded through GetInfoOnDB and written as compact JSON prefixed with its
        // ID; cover rows follow as ID:byte count, then each film's ID:SORTNO. Comparing two
        // exports shows whether anything in the catalogue changed.
        QStringList films;
        for (const QString& id : m_cat->column(QStringLiteral("select ID from FILM order by ID"))) {
            TMovies movie;
            GetInfoOnDB(m_cat->db(), id.toInt(), movie);
            films << id + u' ' +
                         QString::fromUtf8(
                             QJsonDocument(MovieToJson(movie)).toJson(QJsonDocument::Compact));
        }
        films << m_cat->column(
            QStringLiteral("select ID || ':' || octet_length(COVER) from FILM_COVER order by ID"));
        films << m_cat->column(QStringLiteral("select ID || ':' || SORTNO from FILM order by ID"));
        return films;
    }

    // A stored film with a director, two actors and a cover.
    int storeFilm(const QString& title) {
        TMovies movie;
        movie.Film_info().Title = title;
        movie.Film_info().FilmYear = QStringLiteral("1994");
        // Person IDs 1 to 3 exist in DICT_PERSON because initTestCase seeds people 1 to 5.
        movie.Set_Film_Directors({Person(1, QStringLiteral("导演甲"))});
        movie.Set_Film_Actors(
            {Person(2, QStringLiteral("演员乙")), Person(3, QStringLiteral("演员丙"))});
        movie.SetFilm_CoverPhoto(TestJpeg(40, 60, Qt::blue));
        movie.SetFilm_HavCover(true);
        // Save with SaveNewFilm returns the new film's ID, which the tests use as the film to
        // open.
        return Save(m_cat->db(), movie, SaveNewFilm, 0, {});
    }

    // Writes a 30×40 JPEG in the given colour into the test folder; different colours give
    // different bytes, so each replacement cover can be told apart.
    QString coverFile(const QString& name, QColor colour) {
        const QString path = m_dir->filePath(name);
        WriteTestFile(path, TestJpeg(30, 40, colour));
        return path;
    }

private Q_SLOTS:
    void initTestCase() {
        // The template starts from the seed folder under YINGXIA_SOURCE_DATA_DIR and then gets
        // people 1 to 5, named "人1" to "人5".
        m_template =
            std::make_unique<TSeededCatalogue>(QStringLiteral(YINGXIA_SOURCE_DATA_DIR "/seed"));
        for (int id = 1; id <= 5; ++id)
            m_template->insert(
                "DICT_PERSON",
                TSeededCatalogue::Row({{"ID", id}, {"NAME", QStringLiteral("人%1").arg(id)}}));
        m_template->close();
    }
    void init() {
        // Every test starts from a fresh copy with no prompts, no queued people and no chosen
        // files, so counts and IDs do not carry over between tests.
        m_cat = TSeededCatalogue::copyOf(m_template->path());
        m_dir = std::make_unique<QTemporaryDir>();
        m_prompt = TRecordingPrompt();
        m_people.clear();
        m_chosenFiles.clear();
    }

    // A film typed in by hand gets the next ID and SORTNO, its pinyin key and
    // its people in the order the lists show them after adding, moving and
    // removing.
    void addByHandAndSave() {
        // An existing film gives the new film something to follow: its ID should be before + 1 and
        // its SORTNO one higher.
        const int before = storeFilm(QStringLiteral("先有的影片"));
        auto frm = window(0);
        QVERIFY(frm);
        // A new film shows "[新增]" in the title until a title is typed.
        QCOMPARE(frm->windowTitle(), QStringLiteral("属性 - [新增]"));
        TMoviePropertyPages* p = frm->pages();
        p->title->setText(QStringLiteral("霸王别姬"));
        QCOMPARE(frm->windowTitle(), QStringLiteral("属性 - [霸王别姬]"));
        p->year->setText(QStringLiteral("1993"));
        m_people = {Person(1, QStringLiteral("人1"))};
        p->directorAdd->click();
        m_people = {Person(2, QStringLiteral("人2")), Person(3, QStringLiteral("人3")),
                    Person(4, QStringLiteral("人4"))};
        // Each click takes the next queued person, so the actors list becomes 人2, 人3, 人4.
        for (int i = 0; i < 3; ++i)
            p->actorAdd->click();
        QCOMPARE(Captions(p->actors), (QStringList{"人2", "人3", "人4"}));
        // Row 2 is 人4; moving it up gives 人2, 人4, 人3, and the current item stays on the moved
        // person.
        Select(p->actors, 2);
        p->actorUp->click();
        QCOMPARE(Captions(p->actors), (QStringList{"人2", "人4", "人3"}));
        QCOMPARE(p->actors->currentItem()->text(0), QStringLiteral("人4"));
        p->actors->clearSelection();
        // With nothing selected, the delete only warns and asks nothing.
        p->actorDelete->click();
        QCOMPARE(Texts(m_prompt).last(), QStringLiteral("请先选择需要删除的演员！  "));
        Select(p->actors, 0);
        // The queued true answers the confirmation, so 人2 is removed, leaving 人4, 人3.
        m_prompt.answers = {true};
        p->actorDelete->click();
        QCOMPARE(Texts(m_prompt).last(), QStringLiteral("是否确定删除：人2？    "));
        QCOMPARE(Captions(p->actors), (QStringList{"人4", "人3"}));
        // What was typed is not lost by the commands in between.
        QCOMPARE(p->year->text(), QStringLiteral("1993"));

        // F10 is sent as a key event, so the window must be active for the shortcut to reach it.
        frm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frm.get()));
        QTest::keyClick(p->year, Qt::Key_F10);

        QCOMPARE(frm->result(), int(QDialog::Accepted));
        const int id = frm->editor().filmId();
        QCOMPARE(id, before + 1);
        QCOMPARE(
            m_cat->scalar("select SORTNO from FILM where ID = :ID", {{"ID", id}}),
            QString::number(
                m_cat->scalar("select SORTNO from FILM where ID = :ID", {{"ID", before}}).toInt() +
                1));
        // Only the start is checked: the pinyin key begins with the initials of "霸王别姬".
        QVERIFY(
            m_cat->scalar("select PYM from FILM where ID = :ID", {{"ID", id}}).startsWith("BWBJ"));
        // Ordering by SUBID returns the actors as the list last showed them: 4, then 3.
        QCOMPARE(
            m_cat->column("select PERSONID from FILM_PERSONATOR where FILMID = :ID order by SUBID",
                          {{"ID", id}}),
            (QStringList{"4", "3"}));
        QCOMPARE(
            m_cat->column("select PERSONID from FILM_DIRECTOR where FILMID = :ID", {{"ID", id}}),
            QStringList{"1"});
        QCOMPARE(frm->editor().record().Film_info().Title, QStringLiteral("霸王别姬"));
    }

    // Editing keeps the film's ID and place in the list.
    void editInPlace() {
        const int id = storeFilm(QStringLiteral("旧片名"));
        // A second film makes the SORTNO check meaningful: the edited film must keep its own
        // place, not take the last one.
        storeFilm(QStringLiteral("另一部"));
        const QString sortNo =
            m_cat->scalar("select SORTNO from FILM where ID = :ID", {{"ID", id}});
        auto frm = window(id);
        QVERIFY(frm);
        QCOMPARE(frm->windowTitle(), QStringLiteral("属性 - [旧片名]"));
        QCOMPARE(Captions(frm->pages()->actors), (QStringList{"人2", "人3"}));
        frm->pages()->title->setText(QStringLiteral("新片名"));

        // The save action is found by its object name and triggered directly.
        frm->action(QStringLiteral("Save"))->trigger();

        QCOMPARE(frm->result(), int(QDialog::Accepted));
        QCOMPARE(frm->editor().filmId(), id);
        // Still two films: saving an edited film updates its row instead of adding one.
        QCOMPARE(m_cat->scalar("select count(*) from FILM"), QStringLiteral("2"));
        QCOMPARE(
            m_cat->scalar("select TITLE || '|' || SORTNO from FILM where ID = :ID", {{"ID", id}}),
            QStringLiteral("新片名|") + sortNo);
        QCOMPARE(
            m_cat->column("select PERSONID from FILM_PERSONATOR where FILMID = :ID order by SUBID",
                          {{"ID", id}}),
            (QStringList{"2", "3"}));
    }

    // The bought disc's earlier locations come from a read of every copy off
    // the window's thread; when they arrive the film's own location stays.
    void earlierLocationsArriveLater() {
        const int id = storeFilm(QStringLiteral("旧片名"));
        const int other = storeFilm(QStringLiteral("另一部"));
        // Each film gets its own disc location, so the combo box can show both its own and the
        // other film's.
        m_cat->exec("update COLLECTION set CD_LOCATION = :L where FILMID = :ID",
                    {{"L", QStringLiteral("抽屉")}, {"ID", id}});
        m_cat->exec("update COLLECTION set CD_LOCATION = :L where FILMID = :ID",
                    {{"L", QStringLiteral("书柜第二层")}, {"ID", other}});
        auto frm = window(id);
        QVERIFY(frm);
        QComboBox* location = frm->pages()->cdLocation;
        // The other film's location arrives later, so QTRY_VERIFY waits with the event loop
        // running until it appears in the list.
        QTRY_VERIFY(location->findText(QStringLiteral("书柜第二层")) >= 0);
        // The late arrival must not replace the location loaded for this film.
        QCOMPARE(location->currentText(), QStringLiteral("抽屉"));
    }

    // Whatever was done in the window, cancelling leaves the catalogue as it was.
    void cancelLeavesCatalogueUnchanged() {
        const int id = storeFilm(QStringLiteral("不改的影片"));
        // A snapshot taken before the window opens, compared after cancelling.
        const QStringList before = catalogueExport();
        auto frm = window(id);
        QVERIFY(frm);
        TMoviePropertyPages* p = frm->pages();
        p->title->setText(QStringLiteral("改过的片名"));
        p->notes->setPlainText(QStringLiteral("备注"));
        m_people = {Person(5, QStringLiteral("人5"))};
        p->actorAdd->click();
        Select(p->directors, 0);
        m_prompt.answers = {true};
        p->directorDelete->click();
        QCOMPARE(p->directors->topLevelItemCount(), 0);
        m_chosenFiles = {coverFile(QStringLiteral("c.jpg"), Qt::green)};
        frm->action(QStringLiteral("CoverFromFile"))->trigger();
        m_chosenFiles = {coverFile(QStringLiteral("p.jpg"), Qt::yellow)};
        p->posterAdd->click();
        // Storage mode 2 is switched too, so the comparison also covers the storage settings.
        p->saveModes->button(2)->click();

        // Escape on the window rejects the dialog and hides it.
        QTest::keyClick(frm.get(), Qt::Key_Escape);

        QCOMPARE(frm->result(), int(QDialog::Rejected));
        QVERIFY(!frm->isVisible());
        QCOMPARE(catalogueExport(), before);
    }

    // A refused or failed save keeps the window open with what was entered.
    void failedSaveKeepsEditorOpen() {
        auto frm = window(0);
        QVERIFY(frm);
        frm->pages()->year->setText(QStringLiteral("1993"));
        // No title was typed, so the save is refused with the prompt below and nothing is written.
        frm->action(QStringLiteral("Save"))->trigger();
        QCOMPARE(Texts(m_prompt), QStringList{"片名不能为空，请检查！　　"});
        QVERIFY(frm->isVisible());
        QCOMPARE(frm->pages()->year->text(), QStringLiteral("1993"));
        QCOMPARE(m_cat->scalar("select count(*) from FILM"), QStringLiteral("0"));

        // The film went away while it was being edited: the write fails.
        const int id = storeFilm(QStringLiteral("被删的影片"));
        auto edit = window(id);
        QVERIFY(edit);
        // The film is deleted behind the open window, so the save that follows has no row to
        // update.
        m_cat->exec(QStringLiteral("delete from FILM where ID = :ID"), {{"ID", id}});
        edit->pages()->title->setText(QStringLiteral("改了"));
        m_prompt.shown.clear();
        // Only the prompts from this save are counted.
        edit->action(QStringLiteral("Save"))->trigger();
        QCOMPARE(m_prompt.shown.size(), 1);
        QCOMPARE(m_prompt.shown.first().icon, TUserPrompt::Icon::Error);
        QVERIFY(edit->isVisible());
        QCOMPARE(edit->pages()->title->text(), QStringLiteral("改了"));
        // The window title follows the typed title even though the save failed.
        QCOMPARE(edit->windowTitle(), QStringLiteral("属性 - [改了]"));
        // The failed save does not recreate the deleted film.
        QCOMPARE(m_cat->scalar("select count(*) from FILM"), QStringLiteral("0"));
    }

    // The film keeps one cover row however often its cover is replaced.
    void coverReplacedThreeTimes() {
        const int id = storeFilm(QStringLiteral("换封面"));
        // Counted after storeFilm, so it already includes this film's one cover row.
        const QString rowsBefore = m_cat->scalar(QStringLiteral("select count(*) from FILM_COVER"));
        const QColor colours[] = {Qt::red, Qt::green, Qt::yellow};
        QString last;
        for (int i = 0; i < 3; ++i) {
            // Each round opens a new window on the same film, loads a cover from a new file and
            // saves.
            auto frm = window(id);
            QVERIFY(frm);
            last = coverFile(QStringLiteral("cover%1.jpg").arg(i), colours[i]);
            m_chosenFiles = {last};
            frm->action(QStringLiteral("CoverFromFile"))->trigger();
            QVERIFY(!frm->pages()->cover->pixmap().isNull());
            QVERIFY(frm->action(QStringLiteral("ClearCover"))->isEnabled());
            frm->action(QStringLiteral("Save"))->trigger();
            QCOMPARE(frm->result(), int(QDialog::Accepted));
        }
        // Three replacements leave the number of cover rows as it was.
        QCOMPARE(m_cat->scalar(QStringLiteral("select count(*) from FILM_COVER")), rowsBefore);
        // Exactly one cover row is linked to the film through its COVERID.
        QCOMPARE(m_cat->scalar("select count(*) from FILM_COVER c join FILM f on f.COVERID = c.ID "
                               "where f.ID = :ID",
                               {{"ID", id}}),
                 QStringLiteral("1"));
        TMovies stored;
        GetInfoOnDB(m_cat->db(), id, stored);
        // The stored cover has the bytes of the last file, the yellow one.
        QCOMPARE(stored.Film_CoverPhoto(), ReadTestFile(last));
    }

    // Controls that depend on others: the caption, the online commands, the
    // storage kind's controls, the delete buttons; and the window fits a
    // 1024×768 screen.
    void enablingRules() {
        auto frm = window(0);
        QVERIFY(frm);
        TMoviePropertyPages* p = frm->pages();
        const auto enabled = [&](const char* name) {
            return frm->action(QLatin1String(name))->isEnabled();
        };
        QVERIFY(!enabled("UpdateInfo"));
        QVERIFY(!enabled("UpdateRating"));
        QVERIFY(!enabled("UpdateBoxOffice"));
        QVERIFY(!enabled("SiteDouban"));
        // Surrounding spaces do not count: "  片名  " enables the info update, while spaces alone in
        // the next step disable it again.
        p->title->setText(QStringLiteral("  片名  "));
        QVERIFY(enabled("UpdateInfo"));
        p->title->setText(QStringLiteral("   "));
        QVERIFY(!enabled("UpdateInfo"));
        // A title of spaces only still shows "[新增]" in the window title.
        QCOMPARE(frm->windowTitle(), QStringLiteral("属性 - [新增]"));
        // An IMDb number enables the rating update, the cover update and the IMDb site command.
        p->imdbId->setText(QStringLiteral("0111161"));
        QVERIFY(enabled("UpdateRating") && enabled("UpdateCover") && enabled("SiteImdb"));
        p->titleEn->setText(QStringLiteral("Farewell"));
        QVERIFY(enabled("UpdateBoxOffice"));
        p->doubanId->setText(QStringLiteral("1291546"));
        // A Douban ID enables the Douban site command, while the box-office site command stays
        // disabled.
        QVERIFY(enabled("SiteDouban") && !enabled("SiteBoxOffice"));

        // Each storage kind shows only its own controls.
        p->setCurrentIndex(TMoviePropertyPages::Collection);
        // The order 0, 2, 1 makes every panel both show and hide at least once; isVisibleTo judges
        // each panel relative to the window.
        for (int mode : {0, 2, 1}) {
            p->saveModes->button(mode)->click();
            QCOMPARE(p->discPanel->isVisibleTo(frm.get()), mode == 0);
            QCOMPARE(p->hardDiskPanel->isVisibleTo(frm.get()), mode == 1);
            QCOMPARE(p->burnPanel->isVisibleTo(frm.get()), mode == 2);
        }

        // Media files: "删除" only with rows; the last one removed empties the path.
        QVERIFY(!p->fileDelete->isEnabled());
        const QString file = m_dir->filePath(QStringLiteral("电影/a.mkv"));
        // A 2048-byte file inside a subfolder, so the save path can be checked against that
        // subfolder.
        QVERIFY(WriteTestFile(file, QByteArray(2048, 'x')));
        m_chosenFiles = {file};
        p->fileAdd->click();
        QCOMPARE(Captions(p->files), QStringList{"a.mkv"});
        QVERIFY(p->fileDelete->isEnabled());
        // Adding the file sets the save path to the file's folder.
        QCOMPARE(p->savePath->text(), QFileInfo(file).path());
        QVERIFY(p->posterImport->isEnabled());
        Select(p->files, 0);
        m_prompt.answers = {true};
        p->fileDelete->click();
        QVERIFY(!p->fileDelete->isEnabled());
        // Removing the last file empties the save path as well.
        QVERIFY(p->savePath->text().isEmpty());

        // Burned discs: "编辑" and "删除" only with rows.
        QVERIFY(!p->burnEdit->isEnabled() && !p->burnDelete->isEnabled());
        // The burn dialog is filled with " 盘1 " and saved while it is open; the list must show it
        // trimmed.
        OnNextDialog<TMovieProperty_BurnPropertyFrm>([](TMovieProperty_BurnPropertyFrm& dialog) {
            dialog.findChild<QComboBox*>(QStringLiteral("cbb_Burn_Name"))
                ->setEditText(QStringLiteral(" 盘1 "));
            dialog.save();
        });
        p->burnAdd->click();
        QCOMPARE(Captions(p->burns), QStringList{"盘1"});
        QVERIFY(p->burnEdit->isEnabled() && p->burnDelete->isEnabled());
        // The burn count follows the number of burned discs, here one.
        QCOMPARE(p->burnCount->value(), 1);

        const QSize least = frm->minimumSizeHint();
        // The smallest size the window can take must fit within 1024 pixels wide and 740 high; on
        // failure the size is printed.
        QVERIFY2(least.width() <= 1024 && least.height() <= 740,
                 qPrintable(QStringLiteral("%1x%2").arg(least.width()).arg(least.height())));
    }

    // The country picker closes only on a choice the editor takes; the box
    // then shows the chosen countries.
    void countryPicker() {
        auto frm = window(0);
        QVERIFY(frm);
        bool refused = false;
        // The first confirm, with nothing ticked, must be refused and leave the picker open;
        // ticking item 0 and confirming again closes it.
        OnNextDialog<TMovieProperty_CountryFrm>([&](TMovieProperty_CountryFrm& picker) {
            picker.setTickedIds({});
            picker.confirm();
            refused = picker.isVisible();
            picker.list()->item(0)->setCheckState(Qt::Checked);
            picker.confirm();
        });
        frm->pages()->countryButton->click();
        QVERIFY(refused);
        // Exactly one prompt, from the refused confirm.
        QCOMPARE(Texts(m_prompt), QStringList{"请至少选择一个影片地区！    "});
        // The editor's form holds the one ticked country.
        QCOMPARE(frm->editor().form().countries.size(), 1);
        QVERIFY(!frm->pages()->country->text().isEmpty());
    }

    // The burned-disc dialog refuses an empty number and trims what it returns.
    void burnDialog() {
        // No disc is given, so the dialog opens for adding; its title says so.
        TMovieProperty_BurnPropertyFrm dialog(m_prompt, {QStringLiteral("盘9")}, {}, std::nullopt);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("刻录碟属性 - 增加"));
        // Saving with an empty disc number is refused and leaves the result Rejected.
        dialog.save();
        QCOMPARE(Texts(m_prompt), QStringList{"碟片编号不能为空，请输入！  "});
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        TBurn disc;
        disc.Name = QStringLiteral("盘2");
        disc.Locate = QStringLiteral("柜子");
        // A disc is given, so the dialog edits it and keeps the fields it was given.
        TMovieProperty_BurnPropertyFrm edit(m_prompt, {}, {}, disc);
        QCOMPARE(edit.windowTitle(), QStringLiteral("刻录碟属性 - 编辑"));
        // The note is typed with spaces around it; the disc returned holds "备注" trimmed, and the
        // location stays "柜子".
        edit.findChild<QLineEdit*>(QStringLiteral("edt_Burn_Note"))
            ->setText(QStringLiteral("  备注 "));
        edit.save();
        QCOMPARE(edit.result(), int(QDialog::Accepted));
        QCOMPARE(edit.disc().note, QStringLiteral("备注"));
        QCOMPARE(edit.disc().Locate, QStringLiteral("柜子"));
    }
};

QTEST_MAIN(TestMoviePropertyFrm)
#include "tst_moviepropertyfrm.moc"
