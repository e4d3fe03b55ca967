// The reference data's windows offscreen on a real catalogue: the list
// windows and their dialog, the disk register, the classification editor and
// its wizard, and the main window's commands that open them.

#include "SeededCatalogue.h"

#include "app/UserPrompt.h"
#include "db/DataFrm.h"
#include "db/QueryHelpers.h"
#include "mainwin/FilmListModel.h"
#include "mainwin/ui/MainCommands.h"
#include "mainwin/ui/MainFrm.h"
#include "reference/DictionaryTable.h"
#include "reference/MyCategories.h"
#include "reference/ui/DictionaryListFrm.h"
#include "reference/ui/DictionaryPropertyFrm.h"
#include "reference/ui/HDManagerFrm.h"
#include "reference/ui/HDManagerPropertyFrm.h"
#include "reference/ui/MyCustomFrm.h"
#include "reference/ui/MyCustomTree.h"
#include "reference/ui/MyCustom_addFrm.h"
#include "reference/ui/ReferenceCommands.h"
#include "widgets/Ribbon.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Runs `fill` on the next modal dialog of type T once it is open.
template <typename T> void OnNextDialog(std::function<void(T&)> fill) {
    // The zero-delay timer fires only once the event loop runs, which is inside the modal exec()
    // that the caller's next call opens. If no modal widget of type T is active then, fill is
    // skipped without a word, so the test's later checks are what catch a dialog that never
    // opened.
    QTimer::singleShot(0, [fill] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget()))
            fill(*dialog);
    });
}

// Collects one column's texts in row order, for comparing a whole column at once; expects an item
// in every cell of that column.
QStringList Column(QTableWidget* grid, int column) {
    QStringList texts;
    for (int row = 0; row < grid->rowCount(); ++row)
        texts << grid->item(row, column)->text();
    return texts;
}

// The text of every message the recording prompt displayed, in the order shown, so a test can
// check the whole sequence, including that nothing was shown.
QStringList Shown(const TRecordingPrompt& prompt) {
    QStringList texts;
    for (const auto& shown : prompt.shown)
        texts << shown.text;
    return texts;
}

} // namespace

// Each test works on its own copy of one seeded catalogue, so rows added, moved or deleted by one
// test never reach the next.
class TestReferenceWindows : public QObject {
    Q_OBJECT

private:
    // Seeded once per run and then kept only as the file that init copies.
    std::unique_ptr<TSeededCatalogue> m_template;
    // Reset in cleanup, so the next test starts again from the unmodified template.
    std::unique_ptr<TSeededCatalogue> m_cat;
    // A test sets its answers before a call that may ask a question; shown records every message,
    // with its text and icon, in order.
    TRecordingPrompt m_prompt;

private Q_SLOTS:
    void initTestCase() {
        m_template =
            std::make_unique<TSeededCatalogue>(QStringLiteral(YINGXIA_SOURCE_DATA_DIR "/seed"));
        // Closed once seeded; from here on its path is only used to take copies.
        m_template->close();
    }
    void init() {
        m_cat = TSeededCatalogue::copyOf(m_template->path());
        // A fresh prompt, so answers left over and messages shown in the previous test cannot leak
        // into this one.
        m_prompt = TRecordingPrompt();
    }
    void cleanup() { m_cat.reset(); }

    // The subtitle dictionary is seeded with three rows, 简, 繁, 英; moving the last row up swaps it
    // with 繁.
    void aListOffersMovesByItsRows() {
        TDictionaryListFrm list(m_cat->db(), *FindDictionaryTable("DICT_SUBTITLES"), m_prompt);
        QCOMPARE(list.windowTitle(), QString("字幕语言设置"));
        QCOMPARE(Column(list.grid(), 0), QStringList({"简", "繁", "英"}));
        auto* up = list.findChild<QPushButton*>("btn_Up");
        auto* down = list.findChild<QPushButton*>("btn_Down");
        // On opening, the first row is current, so only Down is offered.
        QVERIFY(!up->isEnabled() && down->isEnabled());
        list.grid()->setCurrentCell(2, 0);
        QVERIFY(up->isEnabled() && !down->isEnabled());
        QTest::mouseClick(up, Qt::LeftButton);
        QCOMPARE(Column(list.grid(), 0), QStringList({"简", "英", "繁"}));
        QCOMPARE(list.grid()->currentRow(), 1); // the moved row stays current

        // Deleting asks, then renumbers what is left; a list of one moves nothing.
        m_prompt.answers = {true, true};
        // Two yes answers, one per deletion: first the current row 1 (英, after the move), then row
        // 0 (简), which leaves 繁 alone with its SORTNO renumbered to 1.
        list.deleteRow();
        list.grid()->setCurrentCell(0, 0);
        list.deleteRow();
        QCOMPARE(Column(list.grid(), 0), QStringList({"繁"}));
        QCOMPARE(m_cat->scalar("select SORTNO from DICT_SUBTITLES"), QString("1"));
        QVERIFY(!up->isEnabled() && !down->isEnabled());
        // The first message recorded is the question asked for the first deletion, naming 英.
        QCOMPARE(m_prompt.shown.first().text,
                 QString("是否确定删除字幕语言：“英”？  \r\n\r\n\r\n请注意：删除后将不能恢复！"));
    }

    // No answers are queued: a built-in genre is refused with one Information message and no
    // question.
    void aBuiltInGenreIsRefusedWithoutAQuestion() {
        TDictionaryListFrm list(m_cat->db(), *FindDictionaryTable("DICT_GENRE"), m_prompt);
        list.deleteRow(); // 动作, the first row
        QCOMPARE(Shown(m_prompt), QStringList({"“动作”类型为系统默认类型，不允许删除！"}));
        QCOMPARE(m_prompt.shown.first().icon, TUserPrompt::Icon::Information);
    }

    // addRow opens the property dialog modally; the callback drives it, and the checks after
    // addRow read what it left behind.
    void theDialogAddsAndKeepsWhatWasTypedWhenRefused() {
        TDictionaryListFrm list(m_cat->db(), *FindDictionaryTable("DICT_HD_CAPACITY"), m_prompt);
        OnNextDialog<TDictionaryPropertyFrm>([](TDictionaryPropertyFrm& dialog) {
            QCOMPARE(dialog.windowTitle(), QString("硬盘容量属性 - 增加"));
            QCOMPARE(dialog.units()->currentText(), QString("GB"));
            dialog.edit("NAME")->setText("0");
            // A capacity of 0 is refused; the dialog stays open with the typed text kept, and the
            // refusal is recorded in m_prompt.
            QVERIFY(!dialog.save()); // refused, still open
            QCOMPARE(dialog.edit("NAME")->text(), QString("0"));
            dialog.edit("NAME")->setText("6");
            dialog.units()->setCurrentIndex(dialog.units()->findText("TB"));
            QTest::keyClick(dialog.edit("NAME"), Qt::Key_Return); // Enter saves
        });
        list.addRow();
        // Only the refusal of "0" is recorded; the later save of 6 TB shows no message.
        QCOMPARE(Shown(m_prompt), QStringList({"请输入硬盘容量！  "}));
        const int row = list.grid()->currentRow();
        // The name and unit columns joined give "6" + "TB".
        QCOMPARE(list.grid()->item(row, 0)->text() + list.grid()->item(row, 1)->text(),
                 QString("6TB"));
        // The new row is appended last and becomes current.
        QCOMPARE(row, list.grid()->rowCount() - 1);
    }

    // The register starts empty: no disks, so Edit is off.
    void theDiskRegisterKeepsItsTotals() {
        THDManagerFrm window(m_cat->db(), m_prompt);
        QCOMPARE(window.statusText(0), QString("硬盘数量：0个"));
        QVERIFY(!window.action("Edit")->isEnabled());
        OnNextDialog<THDManagerPropertyFrm>([](THDManagerPropertyFrm& dialog) {
            dialog.nameEdit()->setText("电影盘1");
            // A name without a capacity is refused; that refusal is the message checked after
            // addDisk returns.
            QVERIFY(!dialog.save());
            dialog.capacityBox()->setCurrentIndex(dialog.capacityBox()->findText("2TB"));
            // A price of "0" is saved as an empty PRICE, yet the total still shows as ￥0.00.
            dialog.priceEdit()->setText("0");
            QVERIFY(dialog.save());
        });
        window.addDisk();
        QCOMPARE(Shown(m_prompt), QStringList({"为了便于统计，请选择该块硬盘的容量！"}));
        QCOMPARE(Column(window.grid(), 1), QStringList({"电影盘1"}));
        // One 2TB disk totals 2048GB, that is 2 × 1024.
        QCOMPARE(window.statusText(1), QString("总容量：2048GB"));
        QCOMPARE(window.statusText(2), QString("总花费：￥0.00"));
        QVERIFY(m_cat->scalar("select PRICE from HARDDISK").isEmpty());
        // No brand, so no home page to visit.
        QVERIFY(!window.action("HomePage")->isEnabled());

        // A disk films are kept on stays, and the refusal says how many.
        m_cat->insert("FILM", TSeededCatalogue::Row({{"ID", 1}, {"TITLE", "影片"}, {"SORTNO", 1}}));
        // The collection row's HD_HDID is 1, the ID the first added disk is expected to have, so
        // the disk now holds one film.
        m_cat->insert("COLLECTION",
                      TSeededCatalogue::Row({{"ID", 1}, {"FILMID", 1}, {"HD_HDID", 1}}));
        // A yes answer is queued, so the disk stays because of the film count and not because a
        // question was declined.
        m_prompt.answers = {true};
        window.deleteDisk();
        QCOMPARE(m_prompt.shown.last().text,
                 QString("卷标为“电影盘1”的硬盘上保存着 1 部影片，请勿删除！"));
        QCOMPARE(window.grid()->rowCount(), 1);
    }

    // The seeded tree has the root 我的分类 with three children; the root can be neither renamed nor
    // deleted.
    void theEditorShowsTheTreeAndAddsANodeThroughTheWizard() {
        TMyCustomFrm editor(m_cat->db(), m_prompt);
        QTreeWidgetItem* root = editor.tree()->topLevelItem(0);
        QCOMPARE(root->text(0), QString("我的分类"));
        QStringList top;
        for (int i = 0; i < root->childCount(); ++i)
            top << root->child(i)->text(0);
        QCOMPARE(top, QStringList({"我的评分", "影片地区", "获奖影片"}));
        editor.tree()->setCurrentItem(root);
        QVERIFY(!editor.button("Rename")->isEnabled());
        QVERIFY(!editor.button("Delete")->isEnabled());
        QTreeWidgetItem* awards = root->child(2);
        editor.tree()->setCurrentItem(awards);
        QVERIFY(!editor.button("Delete")->isEnabled()); // it has sub-nodes
        // 获奖影片 is the last child, so it may move up but not down.
        QVERIFY(editor.button("Up")->isEnabled() && !editor.button("Down")->isEnabled());

        // Next with no kind chosen stays on KindPage and records the first message; node 1 (影片地区)
        // as parent is refused with the second message; node 3 is accepted.
        OnNextDialog<TMyCustom_addFrm>([&](TMyCustom_addFrm& wizard) {
            wizard.next();
            QCOMPARE(wizard.page(), int(TMyCustom_addFrm::KindPage)); // nothing chosen yet
            wizard.nodeChoice()->setChecked(true);
            wizard.next();
            wizard.filmChoice()->setChecked(true);
            wizard.next();
            QCOMPARE(wizard.page(), int(TMyCustom_addFrm::ParentPage));
            // Under 影片地区 (which has classes) no node can go.
            wizard.parentTree()->setCurrentItem(
                FindMyCustomItem(*wizard.parentTree(), TMyCustomItem::Node, 1));
            wizard.next();
            QCOMPARE(wizard.page(), int(TMyCustom_addFrm::ParentPage));
            wizard.parentTree()->setCurrentItem(
                FindMyCustomItem(*wizard.parentTree(), TMyCustomItem::Node, 3));
            wizard.next();
            wizard.nameEdit()->setText("柏林电影节");
            QVERIFY(wizard.save());
        });
        editor.addItem();
        // Both refusals are recorded in the order the wizard met them.
        QCOMPARE(Shown(m_prompt), QStringList({"请先选择新建的类别！  ",
                                               "该节点下已经建立分类，无法建立子节点！　　"}));
        QVERIFY(editor.changed());
        // The new node gets ID 6 under 获奖影片, and the editor marks itself changed.
        QCOMPARE(MyCustomItemId(editor.tree()->currentItem()), 6);
        QCOMPARE(editor.tree()->currentItem()->parent()->text(0), QString("获奖影片"));

        // The new leaf has no classes, so it may go again.
        QVERIFY(editor.button("Delete")->isEnabled());
        m_prompt.answers = {true};
        // The queued yes confirms the deletion. The check through Firebird's system table
        // RDB$RELATION_FIELDS expects no ID_0006 column left on FILM.
        editor.deleteItem();
        QVERIFY(!FindMyCustomItem(*editor.tree(), TMyCustomItem::Node, 6));
        QCOMPARE(m_cat->scalar("select count(*) from RDB$RELATION_FIELDS where"
                               " RDB$RELATION_NAME = 'FILM' and RDB$FIELD_NAME = 'ID_0006'"),
                 QString("0"));
    }

    // The ribbon lives in a bare widget. The reference commands get two callbacks, one taking
    // nothing and one taking a bool, and each call is recorded so their order can be checked.
    void theMainWindowsCommandsOpenTheWindows() {
        QWidget window;
        auto* ribbon = new TRibbon(&window);
        TMainCommands commands(*ribbon, &window);
        QStringList calls;
        TReferenceCommands reference(
            commands, m_cat->db(), m_prompt, &window,
            {[&] { calls << "close"; },
             [&](bool categories) { calls << (categories ? "categories" : "data"); }});
        reference.connectCommands();
        for (QAction* entry : commands.menu("Dictionaries")->actions())
            QVERIFY2(entry->isEnabled() && FindDictionaryTable(entry->text()),
                     qPrintable(entry->text()));
        // Every Dictionaries entry is enabled and names a known dictionary table, and there is
        // exactly one entry per table.
        QCOMPARE(commands.menu("Dictionaries")->actions().size(), DictionaryTables().size());

        // Rejects whatever modal dialog is open on the next event-loop pass; each timer fires
        // once, so it is armed again before every trigger.
        const auto closeNext = [] {
            QTimer::singleShot(0, [] {
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    dialog->reject();
            });
        };
        closeNext();
        commands.action("MyCustomEditor")->trigger();
        closeNext();
        commands.menu("Dictionaries")->actions().first()->trigger();
        closeNext();
        commands.action("HardDisks")->trigger();
        // The editor leads to "close" and then "categories"; the dictionary list and the disk
        // register lead to "data" each.
        QCOMPARE(calls, QStringList({"close", "categories", "data", "data"}));
    }

    // A disk renamed while the main window is open is offered under its new
    // name by the hard-disk filter at once; a chosen name that is gone falls
    // back to all disks (the list is read again with it).
    void theDiskFilterFollowsTheRegister() {
        m_cat->insert("HARDDISK",
                      TSeededCatalogue::Row({{"ID", 1}, {"NAME", "电影盘1"}, {"SORTNO", 1}}));
        m_cat->insert("FILM", TSeededCatalogue::Row({{"ID", 1}, {"TITLE", "影片"}, {"SORTNO", 1}}));
        m_cat->insert("COLLECTION",
                      TSeededCatalogue::Row({{"ID", 1}, {"FILMID", 1}, {"HD_HDID", 1}}));
        // The catalogue is closed before its file is copied into a temporary program folder as
        // sample.fdb.
        m_cat->close();
        QTemporaryDir program;
        QVERIFY(QFile::copy(m_cat->path(), program.filePath("sample.fdb")));
        // The folder path is passed with its trailing slash.
        TDataFrm data(program.path() + u'/', m_prompt);
        QVERIFY(data.connected());
        TmainFrm window(data, m_prompt);
        // Start is finished before the disk combo is read.
        window.finishStart();
        auto* disks = window.findChild<QComboBox*>("cbb_Film_HDList");
        // Index 0 is all disks; index 1 is the only registered disk.
        QCOMPARE(disks->itemText(1), QString("电影盘1"));
        disks->setCurrentIndex(1);
        // Inside the register, the edit dialog is armed first; then row 0 is selected and edited,
        // and the register's own reject is queued.
        OnNextDialog<THDManagerFrm>([](THDManagerFrm& manager) {
            OnNextDialog<THDManagerPropertyFrm>([](THDManagerPropertyFrm& dialog) {
                dialog.nameEdit()->setText("电影盘9");
                dialog.capacityBox()->setCurrentIndex(dialog.capacityBox()->findText("2TB"));
                QVERIFY(dialog.save());
            });
            manager.grid()->selectRow(0);
            manager.editDisk();
            // Queued, because editDisk returns to this callback while the register's exec is still
            // running; the reject closes the register on the next pass.
            QTimer::singleShot(0, &manager, &QDialog::reject);
        });
        window.commands().action("HardDisks")->trigger();
        // The rename and the re-read of the list show no message at all.
        QCOMPARE(Shown(m_prompt), QStringList());
        QCOMPARE(disks->count(), 2);
        QCOMPARE(disks->itemText(1), QString("电影盘9"));
        QCOMPARE(disks->currentIndex(), 0); // the name chosen is gone: all disks
    }

    // Each of the three films has ID_0001 set to 1 and a collection row with no disk.
    void theMainWindowReopensItsListAroundANewNode() {
        // A program folder with a catalogue of three films, their list open.
        for (int id = 1; id <= 3; ++id) {
            m_cat->insert("FILM", TSeededCatalogue::Row({{"ID", id},
                                                         {"TITLE", QString("影片%1").arg(id)},
                                                         {"SORTNO", id},
                                                         {"ID_0001", 1}}));
            m_cat->insert("COLLECTION", TSeededCatalogue::Row({{"ID", id}, {"FILMID", id}}));
        }
        m_cat->close();
        QTemporaryDir program;
        QVERIFY(QFile::copy(m_cat->path(), program.filePath("sample.fdb")));
        TDataFrm data(program.path() + u'/', m_prompt);
        QVERIFY(data.connected());
        TmainFrm window(data, m_prompt);
        window.finishStart();
        QCOMPARE(window.filmModel().rowCount(), 3);

        // The wizard chooses node, then copy, then the tree's top item as parent, names the node
        // 存放位置, saves, and queues the editor's accept.
        OnNextDialog<TMyCustomFrm>([](TMyCustomFrm& editor) {
            OnNextDialog<TMyCustom_addFrm>([&editor](TMyCustom_addFrm& wizard) {
                wizard.nodeChoice()->setChecked(true);
                wizard.next();
                wizard.copyChoice()->setChecked(true);
                wizard.next();
                wizard.parentTree()->setCurrentItem(wizard.parentTree()->topLevelItem(0));
                wizard.next();
                wizard.nameEdit()->setText("存放位置");
                wizard.save();
                // Queued, because this callback runs inside editor.addItem, which itself runs in
                // the editor's exec.
                QTimer::singleShot(0, &editor, &QDialog::accept);
            });
            editor.addItem();
        });
        window.commands().action("MyCustomEditor")->trigger();
        QCOMPARE(Shown(m_prompt), QStringList());
        // Reopening the film list around the new node keeps all three films.
        QCOMPARE(window.filmModel().rowCount(), 3);
        // Read through the program's own connection, because m_cat was closed before the copy.
        TDatabase& db = data.IBDB();
        // The view V_FILM gains an NM_0006 column for the new node 6, and that node's
        // CLASSIFICATION reads 1.
        QCOMPARE(ReadScalar(db, "select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME"
                                " = 'V_FILM' and RDB$FIELD_NAME = 'NM_0006'")
                     .toInt(),
                 1);
        QCOMPARE(ReadScalar(db, "select CLASSIFICATION from DICT_MYCUSTOM where ID = 6").toInt(),
                 1);
    }
};

// QTEST_MAIN supplies main and the application object; the moc include is needed because this
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestReferenceWindows)
#include "tst_referencewindows.moc"
