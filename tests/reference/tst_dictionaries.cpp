// The reference lists (film versions … hard-disk interfaces) through the one
// editor that every list window and `yingxia-cli dict` use: display order
// 1..n after every change, built-in rows, rows in use, duplicates.

#include "CliRunner.h"
#include "SeededCatalogue.h"

#include "reference/DictionaryEditor.h"
#include "reference/Refusal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// Runs the action and returns the text of the TRefusal it throws, or an empty string when it
// finishes without one. Any other exception reaches the test framework. A comparison with an
// expected message therefore also fails when nothing was refused.
QString RefusalOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const TRefusal& refusal) {
        return refusal.text();
    }
    return QString();
}

// Values a new row of the table needs besides its name.
QVariantHash NewRow(const TDictionaryTable& table, const QString& name) {
    // NAME takes the given name. Every other field is filled by its kind: a Unit field gets a null
    // QVariant, a Number field gets "4.7", and any other field gets the name, a dash and the
    // column. For example, "乙乙" gives ABRIDGE the value "乙乙-ABRIDGE".
    QVariantHash values{{"NAME", name}};
    for (const TDictionaryField& field : table.fields)
        if (field.column != "NAME")
            values.insert(field.column, field.kind == TDictionaryField::Kind::Unit ? QVariant()
                                        : field.kind == TDictionaryField::Kind::Number
                                            ? QVariant("4.7")
                                            : QVariant(name + "-" + field.column));
    // Where NAME itself is numeric, the text name is swapped for 1000 plus its character count.
    // For example, "乙乙" has two characters and becomes "1002".
    if (table.field("NAME")->kind == TDictionaryField::Kind::Number)
        values.insert("NAME", QString::number(1000 + name.size()));
    return values;
}

// Reads the sort numbers in the order editor.rows() returns them, so a gap or a repeat shows up
// directly in the list.
QList<int> SortNumbers(TDictionaryEditor& editor) {
    QList<int> numbers;
    for (const TDictionaryRow& row : editor.rows())
        numbers << row.sortNo;
    return numbers;
}

// Reads the row ids in list order, so tests can check where a row stands after an add or a move.
QList<int> Ids(TDictionaryEditor& editor) {
    QList<int> ids;
    for (const TDictionaryRow& row : editor.rows())
        ids << row.id;
    return ids;
}

} // namespace

// Each test function, and each data row of it, works on a fresh copy of one seed catalogue. A
// change made by one test therefore never reaches the next.
class TestDictionaries : public QObject {
    Q_OBJECT

private:
    // Built once from the seed directory and never changed afterwards. Only its path is used, as
    // the source for each copy.
    std::unique_ptr<TSeededCatalogue> m_template;
    // The per-test copy that every editor opens. It is reset in cleanup.
    std::unique_ptr<TSeededCatalogue> m_cat;

    // Makes the row used by one film (or one disk), the way each list is used.
    void Use(const TDictionaryTable& table, int id) {
        using Usage = TDictionaryTable::Usage;
        // Film 1 and its copy 1 are what the usage rows point at. Each case then links exactly one
        // record to the row id. CopyColumn sets the table's usedBy column on COLLECTION,
        // FilmGenres and CopySubtitles insert a link row, and DiskColumn adds disk 1 and sets its
        // column. Usage::None adds nothing more.
        m_cat->insert("FILM", TSeededCatalogue::Row({{"ID", 1}, {"TITLE", "影片"}, {"SORTNO", 1}}));
        m_cat->insert("COLLECTION", TSeededCatalogue::Row({{"ID", 1}, {"FILMID", 1}}));
        switch (table.usage) {
        case Usage::CopyColumn:
            // Only the column name from the table description is formatted into the statement. The
            // id is bound as :ID.
            m_cat->exec(QString("update COLLECTION set %1 = :ID").arg(table.usedBy), {{"ID", id}});
            break;
        case Usage::FilmGenres:
            m_cat->insert(
                "FILM_GENRE",
                TSeededCatalogue::Row({{"ID", 1}, {"FILMID", 1}, {"SUBID", 1}, {"GENREID", id}}));
            break;
        case Usage::CopySubtitles:
            m_cat->insert("COLLECTION_SUBTITLES",
                          TSeededCatalogue::Row(
                              {{"ID", 1}, {"COLLID", 1}, {"SUBID", 1}, {"SUBTITLESID", id}}));
            break;
        case Usage::DiskColumn:
            m_cat->insert("HARDDISK",
                          TSeededCatalogue::Row({{"ID", 1}, {"NAME", "盘"}, {"SORTNO", 1}}));
            m_cat->exec(QString("update HARDDISK set %1 = :ID").arg(table.usedBy), {{"ID", id}});
            break;
        case Usage::None:
            break;
        }
    }

private Q_SLOTS:
    // The seed catalogue is built once for the whole class. Building it for every test would
    // repeat the full seeding.
    void initTestCase() {
        m_template =
            std::make_unique<TSeededCatalogue>(QStringLiteral(YINGXIA_SOURCE_DATA_DIR "/seed"));
        // Closed before any test runs, because init copies it by path.
        m_template->close();
    }
    // Qt Test calls this before every data row as well, so the data-driven tests below also start
    // from the unchanged seed.
    void init() { m_cat = TSeededCatalogue::copyOf(m_template->path()); }
    void cleanup() { m_cat.reset(); }

    // One data row for each table that DictionaryTables() lists, named by its key. Every list is
    // put through the same sequence.
    void everyListKeepsItsOrderGapFree_data() {
        QTest::addColumn<QString>("table");
        for (const TDictionaryTable& table : DictionaryTables())
            QTest::newRow(qPrintable(table.key)) << table.key;
    }
    void everyListKeepsItsOrderGapFree() {
        QFETCH(QString, table);
        TDictionaryEditor editor(m_cat->db(), *FindDictionaryTable(table));
        // New rows are appended at the end, so the last three ids come back in the order a, b, c.
        // The third name has three characters, so a numeric NAME differs from the second name's.
        const int a = editor.add(NewRow(editor.table(), "甲's"));
        const int b = editor.add(NewRow(editor.table(), "乙乙"));
        const int c = editor.add(NewRow(editor.table(), "丙丙丙"));
        const int n = editor.rows().size();
        // n counts the seed rows plus the three added ones.
        QCOMPARE(Ids(editor).mid(n - 3), QList<int>({a, b, c}));
        // The stored NAME must equal what NewRow produced, including the numeric replacement for
        // tables whose NAME is a number.
        QCOMPARE(editor.row(a)->text("NAME"),
                 NewRow(editor.table(), "甲's").value("NAME").toString());

        // Starting from …, a, b, c, moving c up one gives …, a, c, b. Moving a to place 1 then
        // gives a, …, c, b, which is what the two comparisons check.
        editor.move(c, true);
        editor.moveTo(a, 1);
        QCOMPARE(Ids(editor).first(), a);
        QCOMPARE(Ids(editor).mid(n - 2), QList<int>({c, b}));

        // A fresh NewRow changes every field of b, not only its name.
        QVariantHash edited = NewRow(editor.table(), "丁");
        editor.edit(b, edited);
        QCOMPARE(editor.row(b)->text("NAME"), edited.value("NAME").toString());

        // After the removal, n − 1 rows remain, and their sort numbers must run 1, 2, … n − 1 with
        // no gap where c stood.
        editor.remove(c);
        QVERIFY(!editor.row(c));
        QList<int> expected;
        for (int i = 1; i < n; ++i)
            expected << i;
        QCOMPARE(SortNumbers(editor), expected);
    }

    // Only tables whose rows something can use get a row here, because the refusal being tested
    // needs a user.
    void rowsInUseAreRefusedWithTheirCount_data() {
        QTest::addColumn<QString>("table");
        for (const TDictionaryTable& table : DictionaryTables())
            if (table.usage != TDictionaryTable::Usage::None)
                QTest::newRow(qPrintable(table.key)) << table.key;
    }
    void rowsInUseAreRefusedWithTheirCount() {
        QFETCH(QString, table);
        TDictionaryEditor editor(m_cat->db(), *FindDictionaryTable(table));
        const int id = editor.add(NewRow(editor.table(), "在用"));
        // Links exactly one film, or one disk, to the new row, so the refusal must report a count
        // of 1.
        Use(editor.table(), id);
        const QString refusal = RefusalOf([&] { editor.remove(id); });
        // The message holds a general part and a count sentence. Tables used by a disk column
        // count disks, and every other table counts films.
        QVERIFY2(refusal.contains("已经使用，请勿删除！"), qPrintable(refusal));
        QVERIFY2(refusal.contains(editor.table().usage == TDictionaryTable::Usage::DiskColumn
                                      ? "有 1 块硬盘使用它。"
                                      : "有 1 部影片使用它。"),
                 qPrintable(refusal));
        // The refused removal leaves the row in place.
        QVERIFY(editor.row(id));
    }

    // Genre 1 is built in, so checkDeletable refuses it before any confirmation text is built.
    void builtInRowsAreNeverDeleted() {
        TDictionaryEditor genres(m_cat->db(), *FindDictionaryTable("DICT_GENRE"));
        // Refused before any question is asked.
        QCOMPARE(RefusalOf([&] { genres.checkDeletable(1); }),
                 QString("“动作”类型为系统默认类型，不允许删除！"));
        // Editing keeps the built-in English name, which films are matched on.
        genres.edit(1, {{"NAME", "动作片"}, {"ENGLISHNAME", "Actionish"}});
        // The edit asked for "Actionish", but the English name stays "Action", while NAME takes
        // the new value.
        QCOMPARE(genres.row(1)->text("ENGLISHNAME"), QString("Action"));
        QCOMPARE(genres.row(1)->text("NAME"), QString("动作片"));

        // For DICT_3D, row 0 passes checkDeletable and gets a normal delete question, and only
        // remove refuses it. This is the reverse of the genre case above.
        TDictionaryEditor threeD(m_cat->db(), *FindDictionaryTable("DICT_3D"));
        threeD.checkDeletable(0); // asked first …
        QCOMPARE(threeD.deleteQuestion(0),
                 QString("是否确定删除“2D”？  \r\n\r\n\r\n请注意：删除后将不能恢复！"));
        QCOMPARE(RefusalOf([&] { threeD.remove(0); }), QString("“2D”为系统默认类别，请勿删除！"));
        // A row added through the editor is stored with FLAG 0. That is why its removal below goes
        // through without a refusal.
        const int added = threeD.add({{"NAME", "裸眼"}});
        QCOMPARE(m_cat->scalar("select FLAG from DICT_3D where ID = :ID", {{"ID", added}}),
                 QString("0"));
        threeD.remove(added);
    }

    // Each row gives the values to add, the exact refusal text (including its trailing half-width
    // or full-width spaces) and the field the refusal points at.
    void fieldsAreCheckedBeforeWriting_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QVariantHash>("values");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("field");
        QTest::newRow("empty version")
            << "DICT_FILMVERSION" << QVariantHash{{"NAME", "  "}} << "请输入影片版本名称！　　"
            << "NAME";
        // The name already exists because the test adds it first, just for this table.
        QTest::newRow("version that exists")
            << "DICT_FILMVERSION" << QVariantHash{{"NAME", "蓝光原盘"}}
            << "“蓝光原盘”已经存在，请不要重复！"
            << "NAME";
        // "eng" already exists in the seed's language list, so only the code is refused, not the
        // name.
        QTest::newRow("language code that exists")
            << "DICT_ISO639" << QVariantHash{{"NAME", "英文"}, {"ABRIDGE", "eng"}}
            << "“eng”已经存在，请不要重复！"
            << "ABRIDGE";
        QTest::newRow("language without code")
            << "DICT_ISO639" << QVariantHash{{"NAME", "英文"}} << "请输入语言缩写！　　"
            << "ABRIDGE";
        // A capacity of "0" is refused in the same way as an empty one.
        QTest::newRow("capacity 0")
            << "DICT_HD_CAPACITY" << QVariantHash{{"NAME", "0"}} << "请输入硬盘容量！  "
            << "NAME";
        // The unit id names no unit in the list, so the check reports UNITID rather than NAME.
        QTest::newRow("capacity unit gone")
            << "DICT_HD_CAPACITY" << QVariantHash{{"NAME", "8"}, {"UNITID", 99}}
            << "请选择容量单位！  "
            << "UNITID";
        QTest::newRow("empty brand")
            << "DICT_HD_BRAND" << QVariantHash{{"NAME", ""}} << "品牌不可以为空，请检查！  "
            << "NAME";
    }
    // add must throw a TRefusal with the expected text and field. The unchanged row count then
    // shows that nothing was written.
    void fieldsAreCheckedBeforeWriting() {
        QFETCH(QString, table);
        QFETCH(QVariantHash, values);
        QFETCH(QString, message);
        QFETCH(QString, field);
        TDictionaryEditor editor(m_cat->db(), *FindDictionaryTable(table));
        // Creates the duplicate that the "version that exists" row collides with.
        if (table == "DICT_FILMVERSION")
            editor.add({{"NAME", "蓝光原盘"}});
        const int rows = editor.rows().size();
        try {
            editor.add(values);
            // Reached only if add returned instead of refusing.
            QFAIL("not refused");
        } catch (const TRefusal& refusal) {
            QCOMPARE(refusal.text(), message);
            QCOMPARE(refusal.field(), field);
        }
        QCOMPARE(editor.rows().size(), rows);
    }

    void unitsAndCapacitiesAsTheListsShowThem() {
        TDictionaryEditor capacities(m_cat->db(), *FindDictionaryTable("DICT_HD_CAPACITY"));
        // Added without a UNITID, the capacity takes GB. Both the display name and the delete
        // question join the number and the unit, as in "12GB".
        const int id = capacities.add({{"NAME", "12"}}); // starts on GB
        QCOMPARE(capacities.displayName(*capacities.row(id)), QString("12GB"));
        QCOMPARE(capacities.deleteQuestion(id),
                 QString("是否确定删除“12GB”容量？  \r\n\r\n\r\n请注意：删除后将不能恢复！"));

        TDictionaryEditor burned(m_cat->db(), *FindDictionaryTable("DICT_BURNCDTYPE"));
        const int disc = burned.add({{"NAME", "BD-R 四层"}, {"CAPACITY", "128"}});
        // With no unit given, the new disc type takes the id of the second entry of units().
        QCOMPARE(burned.row(disc)->values.value("CAPACITYUNITID").toInt(), burned.units()[1].first);
        // A type whose unit is gone is not listed.
        m_cat->exec("update DICT_BURNCDTYPE set CAPACITYUNITID = 99 where ID = :ID",
                    {{"ID", disc}});
        // rows() leaves out a type whose unit id is no longer among the units, even though the row
        // still exists in the table.
        QVERIFY(!Ids(burned).contains(disc));
    }

    void theCommandLineEditsTheSameLists() {
        // Closed before the command-line program opens the same catalogue file.
        m_cat->close();
        // A temporary home for each run, so the command line's own files start empty.
        QTemporaryDir home;
        const auto cli = [&](const QStringList& args) {
            return RunCli(QStringList{"--home", home.path(), "--catalogue", m_cat->path()} + args);
        };
        // The table key is accepted in lower case. KEY=value arguments fill extra fields, and
        // stdout carries a JSON object with the new ID.
        const TCliResult added = cli({"dict", "add", "dict_subtitles", "葡", "ABRIDGE=por/pt"});
        QCOMPARE(added.exitCode, 0);
        const int id = QJsonDocument::fromJson(added.out.toUtf8()).object().value("ID").toInt();
        // Moving to place 1 and renaming must both show up in the listing as the first row, with
        // SORTNO 1 and the ABRIDGE value kept.
        QCOMPARE(cli({"dict", "move", "DICT_SUBTITLES", QString::number(id), "1"}).exitCode, 0);
        QCOMPARE(
            cli({"dict", "rename", "DICT_SUBTITLES", QString::number(id), "葡萄牙语"}).exitCode, 0);
        const QJsonArray rows =
            QJsonDocument::fromJson(cli({"dict", "list", "DICT_SUBTITLES"}).out.toUtf8()).array();
        QCOMPARE(rows.first().toObject().value("NAME").toString(), QString("葡萄牙语"));
        QCOMPARE(rows.first().toObject().value("ABRIDGE").toString(), QString("por/pt"));
        QCOMPARE(rows.first().toObject().value("SORTNO").toInt(), 1);
        // A refusal exits with 3 and puts the message on stderr. An unknown table exits with 1.
        const TCliResult refused = cli({"dict", "delete", "DICT_GENRE", "1"});
        QCOMPARE(refused.exitCode, 3);
        QVERIFY(refused.err.contains("不允许删除"));
        QCOMPARE(cli({"dict", "add", "DICT_NOPE", "x"}).exitCode, 1);
        // The added row is used by nothing, so the delete exits with 0.
        QCOMPARE(cli({"dict", "delete", "DICT_SUBTITLES", QString::number(id)}).exitCode, 0);
    }
};

QTEST_GUILESS_MAIN(TestDictionaries)
#include "tst_dictionaries.moc"
