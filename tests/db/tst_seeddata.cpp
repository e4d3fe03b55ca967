// The content of a new catalogue: data/seed/<TABLE>.tsv. Checks the file format
// the loader relies on and the facts the program's lookups depend on.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Cell text that stands for a null value. lookupNamesAreUnique treats it like an empty name.
const QString kNull = u"\\N"_s;
// Header columns ending in this suffix hold a picture path relative to the seed directory, not the
// value itself.
const QString kFileSuffix = u"@FILE"_s;

// The macro is given at compile time, so the tests read the seed files in the source tree.
QString SeedDir() {
    return QStringLiteral(YINGXIA_SOURCE_DATA_DIR) + u"/seed"_s;
}

// One seed file as plain text cells. Rows with the wrong cell count are still kept, and the fault
// is noted in problems, so every fault in a file is reported together.
struct TSeedTable {
    QString name;
    QStringList header;
    QList<QStringList> rows;
    QStringList problems; // format faults found while reading

    // Returns -1 when the header has no such column.
    int column(const QString& name) const { return header.indexOf(name); }

    // Rows whose cell in `columnName` equals `value`.
    int countWhere(const QString& columnName, const QString& value) const {
        // If the column is absent, at is -1 and row.value(-1) gives an empty string. A count for a
        // non-empty value is then 0, not a failure.
        const int at = column(columnName);
        return int(std::count_if(rows.cbegin(), rows.cend(),
                                 [&](const QStringList& row) { return row.value(at) == value; }));
    }

    // Returns the first row with this ID, or an empty list when there is none. Callers use
    // isEmpty() to mean "no such ID".
    QStringList row(const QString& id) const {
        const int at = column(u"ID"_s);
        for (const QStringList& row : rows) {
            if (row.value(at) == id)
                return row;
        }
        return {};
    }

    // Gives an empty string when either the ID or the column is missing, since QList::value
    // returns a default for an index out of range.
    QString cell(const QString& id, const QString& columnName) const {
        return row(id).value(column(columnName));
    }
};

// The table name is the file name without its extension, so DICT_MEDIA.tsv gives DICT_MEDIA.
// Encoding and line-end faults are recorded and reading goes on. Only a file that cannot be
// opened, or one without a header, stops early.
TSeedTable ReadTable(const QString& path) {
    TSeedTable table;
    table.name = QFileInfo(path).completeBaseName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        table.problems << u"cannot open"_s;
        return table;
    }
    const QByteArray bytes = file.readAll();
    // The decoder's error flag is checked only after the whole file has been converted.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (utf8.hasError())
        table.problems << u"not UTF-8"_s;
    if (bytes.contains('\r'))
        table.problems << u"CR in file (LF line ends only)"_s;
    if (!bytes.endsWith('\n'))
        table.problems << u"last line without LF"_s;

    // A file ending in LF splits into one empty trailing entry: "A\nB\n" gives A, B and "".
    // Dropping that entry leaves the real lines. A file without a final LF keeps its last line,
    // and that fault is already noted above.
    QStringList lines = text.split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    // The header must be the first line. A comment there, or an empty file, leaves no header and
    // no rows.
    if (lines.isEmpty() || lines.first().startsWith(u'#')) {
        table.problems << u"line 1 must be the header"_s;
        return table;
    }
    table.header = lines.takeFirst().split(u'\t');
    // Starts at 1 for the header and also counts the skipped # lines, so the numbers in messages
    // match the file's own line numbers.
    int lineNo = 1;
    for (const QString& line : std::as_const(lines)) {
        ++lineNo;
        if (line.startsWith(u'#'))
            continue;
        const QStringList cells = line.split(u'\t');
        // The row is still added after a cell-count fault. Later tests may then see short rows,
        // and for those rows QStringList::value gives empty strings.
        if (cells.size() != table.header.size())
            table.problems << u"line %1: %2 cells, header has %3"_s.arg(lineNo)
                                  .arg(cells.size())
                                  .arg(table.header.size());
        table.rows << cells;
    }
    return table;
}

// Only regular *.tsv files, sorted by name, so the data rows come in a stable order.
QStringList SeedFiles() {
    return QDir(SeedDir()).entryList({u"*.tsv"_s}, QDir::Files, QDir::Name);
}

TSeedTable Table(const QString& name) {
    return ReadTable(SeedDir() + u'/' + name + u".tsv"_s);
}

// Tables whose SORTNO counts within a parent instead of over the whole table.
QString SortGroupColumn(const QString& table) {
    // Menu entries count SORTNO per PARENTID, and category items per ITEM, the DICT_MYCUSTOM row
    // they belong to. Any other table gets an empty name, which column() turns into -1.
    if (table == u"DICT_MYCUSTOM"_s)
        return u"PARENTID"_s;
    if (table == u"DICT_MYCUSTOM_ITEM"_s)
        return u"ITEM"_s;
    return {};
}

} // namespace

class TestSeedData : public QObject {
    Q_OBJECT

private slots:
    // One data row per seed file, tagged with its file name. The floor of 28 fails the test when
    // the directory is wrong or nearly empty, instead of letting it pass with no rows.
    void format_data() {
        QTest::addColumn<QString>("fileName");
        const QStringList files = SeedFiles();
        QVERIFY2(files.size() >= 28, qPrintable(u"only %1 seed tables"_s.arg(files.size())));
        for (const QString& file : files)
            QTest::newRow(qPrintable(file)) << file;
    }

    void format() {
        QFETCH(QString, fileName);
        const TSeedTable table = ReadTable(SeedDir() + u'/' + fileName);
        QVERIFY2(table.problems.isEmpty(), qPrintable(table.problems.join(u"; "_s)));
        // The table name taken from the file name must already be upper case, as the table names
        // in the catalogue are.
        QCOMPARE(table.name, table.name.toUpper());

        // Upper-case letters, digits and underscores, optionally followed by @FILE for a picture
        // column.
        static const QRegularExpression columnName(u"^[A-Z][A-Z0-9_]*(@FILE)?$"_s);
        for (const QString& column : table.header)
            QVERIFY2(columnName.match(column).hasMatch(), qPrintable(column));
        // Building a set from the header drops doubles, so a size difference means two columns
        // share a name.
        QCOMPARE(QSet<QString>(table.header.cbegin(), table.header.cend()).size(),
                 table.header.size());

        const int idColumn = table.column(u"ID"_s);
        // Other tests, such as lookupNamesAreUnique, read the ID as row[0] and depend on this.
        QVERIFY2(idColumn == 0, "ID must be the first column");
        QSet<int> ids;
        for (const QStringList& row : table.rows) {
            bool isNumber = false;
            // The ID must parse as an integer and be unique. For example, "07" and "7" both give 7
            // and count as a duplicate.
            const int id = row.value(idColumn).toInt(&isNumber);
            QVERIFY2(isNumber, qPrintable(u"ID "_s + row.value(idColumn)));
            QVERIFY2(!ids.contains(id), qPrintable(u"duplicate ID %1"_s.arg(id)));
            ids.insert(id);
        }
    }

    // Reuses format_data, so this test gets the same one row per seed file.
    void sortNumbersHaveNoGaps_data() { format_data(); }

    // Within each group, the sorted SORTNO values must be exactly 1..n. For example, 3,1,2 sorts
    // to 1,2,3 and passes, but 1,2,2 fails at i = 2 because 2 ≠ 3. A cell that is not a number
    // becomes 0 and fails at i = 0.
    void sortNumbersHaveNoGaps() {
        QFETCH(QString, fileName);
        const TSeedTable table = ReadTable(SeedDir() + u'/' + fileName);
        const int sortColumn = table.column(u"SORTNO"_s);
        // Only these two tables may lack a SORTNO column.
        if (sortColumn < 0) {
            const QStringList withoutSortNo{u"FILM_COVER"_s, u"SYSCFG"_s};
            QVERIFY2(withoutSortNo.contains(table.name), "reference table without SORTNO");
            return;
        }
        // When the table has no group column, groupColumn is -1. Every row then falls into the
        // single group keyed by an empty string, and the whole table is numbered 1..n.
        const int groupColumn = table.column(SortGroupColumn(table.name));
        QHash<QString, QList<int>> groups;
        for (const QStringList& row : table.rows)
            groups[row.value(groupColumn)] << row.value(sortColumn).toInt();
        for (auto group = groups.begin(); group != groups.end(); ++group) {
            QList<int> numbers = group.value();
            std::sort(numbers.begin(), numbers.end());
            for (int i = 0; i < numbers.size(); ++i)
                QVERIFY2(numbers[i] == i + 1,
                         qPrintable(u"SORTNO of group '%1' is not 1..%2"_s.arg(group.key())
                                        .arg(numbers.size())));
        }
    }

    // Every @FILE cell in every seed table must name a relative path without "..", and that path
    // must decode to a picture. Picture cells are counted across all tables.
    void filesArePictures() {
        int pictures = 0;
        for (const QString& fileName : SeedFiles()) {
            const TSeedTable table = ReadTable(SeedDir() + u'/' + fileName);
            for (int column = 0; column < table.header.size(); ++column) {
                if (!table.header[column].endsWith(kFileSuffix))
                    continue;
                for (const QStringList& row : table.rows) {
                    const QString relative = row.value(column);
                    QVERIFY2(!relative.contains(u".."_s) && QDir::isRelativePath(relative),
                             qPrintable(relative));
                    QImageReader reader(SeedDir() + u'/' + relative);
                    QVERIFY2(!reader.read().isNull(),
                             qPrintable(relative + u": "_s + reader.errorString()));
                    ++pictures;
                }
            }
        }
        QCOMPARE(pictures, 12); // 11 rating pictures and the default cover

        // The cover blob holds a JPEG picture.
        const QString cover = Table(u"FILM_COVER"_s).cell(u"0"_s, u"COVER@FILE"_s);
        // QImageReader::format() reads the file's header, so the check holds whatever the file
        // extension is.
        QCOMPARE(QImageReader(SeedDir() + u'/' + cover).format(), QByteArray("jpeg"));
        // Rating pictures 0 to 10 must all exist: eleven IDs, which together with the default
        // cover make up the twelve pictures counted above.
        const TSeedTable ratings = Table(u"DICT_RATINGPIC"_s);
        for (int rating = 0; rating <= 10; ++rating)
            QVERIFY2(!ratings.row(QString::number(rating)).isEmpty(),
                     qPrintable(u"no rating picture %1"_s.arg(rating)));
    }

    // Films are matched to these rows by an exact name ("exactly one row" or
    // no match): a doubled name silently drops the value.
    void lookupNamesAreUnique_data() {
        // Each row pairs a table with a column whose values must be unique. The English names of
        // four tables come first, then the NAME column of the dictionaries, then two tables keyed
        // by other columns.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        for (const char* table : {"DICT_GENRE", "DICT_COUNTRY", "DICT_LANGUAGE", "DICT_COLOR"})
            QTest::newRow(table) << QString::fromLatin1(table) << u"ENGLISHNAME"_s;
        for (const char* table :
             {"DICT_GENRE", "DICT_LANGUAGE", "DICT_COLOR", "DICT_SOUND", "DICT_MPAA", "DICT_HK",
              "DICT_MEDIA", "DICT_FILMVERSION", "DICT_CDTYPE", "DICT_BURNCDTYPE", "DICT_GROUP",
              "DICT_3D", "DICT_ARCHIVE", "DICT_SUBTITLES", "DICT_HD_BRAND", "DICT_HD_UNIT",
              "DICT_HD_INTERFACETYPE"})
            QTest::newRow(qPrintable(table + u" NAME"_s))
                << QString::fromLatin1(table) << u"NAME"_s;
        QTest::newRow("DICT_SORT FNAME") << u"DICT_SORT"_s << u"FNAME"_s;
        QTest::newRow("DICT_ISO639 ABRIDGE") << u"DICT_ISO639"_s << u"ABRIDGE"_s;
    }

    // The column must exist. Each value must be non-empty and not the null marker, and must not
    // appear twice. row[0] is the ID, as format guarantees.
    void lookupNamesAreUnique() {
        QFETCH(QString, table);
        QFETCH(QString, column);
        const TSeedTable seed = Table(table);
        const int at = seed.column(column);
        QVERIFY(at >= 0);
        QSet<QString> seen;
        for (const QStringList& row : seed.rows) {
            const QString name = row.value(at);
            QVERIFY2(!name.isEmpty() && name != kNull, qPrintable(u"empty name, ID "_s + row[0]));
            QVERIFY2(!seen.contains(name), qPrintable(u"doubled: "_s + name));
            seen.insert(name);
        }
    }

    // Only spellings of one country share a Chinese name.
    void countryNamesSharedOnlyBySpellings() {
        // Groups the English names under each Chinese name. Only the three groups listed below may
        // hold more than one entry. Their order within a group follows the file rows, while
        // shared.sort orders the groups themselves.
        const TSeedTable countries = Table(u"DICT_COUNTRY"_s);
        QHash<QString, QStringList> byName;
        for (const QStringList& row : countries.rows)
            byName[row.value(countries.column(u"NAME"_s))]
                << row.value(countries.column(u"ENGLISHNAME"_s));
        QStringList shared;
        for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
            if (it.value().size() > 1)
                shared << it.key() + u": "_s + it.value().join(u", "_s);
        }
        shared.sort();
        QCOMPARE(shared, QStringList({u"美国: USA, United States"_s, u"英国: UK, United Kingdom"_s,
                                      u"韩国: South Korea, Korea"_s}));
    }

    // The region tree selects Korea as country 91 or 156.
    void koreaHasIds91And156() {
        // Exactly two rows carry this name, so the region tree's two IDs are the only Korea rows.
        const TSeedTable countries = Table(u"DICT_COUNTRY"_s);
        QCOMPARE(countries.cell(u"91"_s, u"NAME"_s), u"韩国"_s);
        QCOMPARE(countries.cell(u"91"_s, u"ENGLISHNAME"_s), u"South Korea"_s);
        QCOMPARE(countries.cell(u"156"_s, u"NAME"_s), u"韩国"_s);
        QCOMPARE(countries.countWhere(u"NAME"_s, u"韩国"_s), 2);
    }

    // Names shown by the saved IMDb and Douban pages of the test fixtures.
    void namesOnSavedPagesMap_data() {
        // Each data row lists names taken from the saved fixture pages, together with the table
        // and column that must resolve them.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("IMDb genres")
            << u"DICT_GENRE"_s << u"ENGLISHNAME"_s
            << QStringList{u"Action"_s, u"Adventure"_s, u"Animation"_s,   u"Biography"_s,
                           u"Comedy"_s, u"Crime"_s,     u"Documentary"_s, u"Drama"_s,
                           u"Family"_s, u"Fantasy"_s,   u"Film-Noir"_s,   u"History"_s,
                           u"Horror"_s, u"Mystery"_s,   u"Romance"_s,     u"Sci-Fi"_s,
                           u"Short"_s,  u"Thriller"_s};
        QTest::newRow("IMDb countries")
            << u"DICT_COUNTRY"_s << u"ENGLISHNAME"_s
            << QStringList{u"Australia"_s,     u"Canada"_s, u"France"_s,      u"Germany"_s,
                           u"Hong Kong"_s,     u"India"_s,  u"Italy"_s,       u"Japan"_s,
                           u"Liechtenstein"_s, u"Malta"_s,  u"New Zealand"_s, u"Pakistan"_s,
                           u"Switzerland"_s,   u"UK"_s,     u"USA"_s,         u"United Kingdom"_s,
                           u"United States"_s};
        QTest::newRow("IMDb languages") << u"DICT_LANGUAGE"_s << u"ENGLISHNAME"_s
                                        << QStringList{u"American Sign Language"_s,
                                                       u"Arabic"_s,
                                                       u"English"_s,
                                                       u"French"_s,
                                                       u"German"_s,
                                                       u"Hindi"_s,
                                                       u"Italian"_s,
                                                       u"Japanese"_s,
                                                       u"Latin"_s,
                                                       u"Mandarin"_s,
                                                       u"Norwegian"_s,
                                                       u"Russian"_s,
                                                       u"Spanish"_s,
                                                       u"Tamil"_s,
                                                       u"Urdu"_s};
        QTest::newRow("IMDb colours")
            << u"DICT_COLOR"_s << u"ENGLISHNAME"_s << QStringList{u"Color"_s, u"Black and White"_s};
        QTest::newRow("IMDb sound mixes")
            << u"DICT_SOUND"_s << u"NAME"_s
            << QStringList{u"70 mm 6-Track"_s,      u"DTS"_s,           u"Dolby"_s,
                           u"Dolby Atmos"_s,        u"Dolby Digital"_s, u"Dolby Stereo"_s,
                           u"Dolby Surround 7.1"_s, u"Mono"_s,          u"SDDS"_s,
                           u"Sonics-DDP"_s,         u"Stereo"_s};
        QTest::newRow("IMDb ratings")
            << u"DICT_MPAA"_s << u"NAME"_s << QStringList{u"PG"_s, u"PG-13"_s, u"R"_s};
        QTest::newRow("IMDb Hong Kong")
            << u"DICT_HK"_s << u"NAME"_s << QStringList{u"IIA"_s, u"IIB"_s, u"III"_s};
        QTest::newRow("Douban genres")
            << u"DICT_GENRE"_s << u"NAME"_s
            << QStringList{u"儿童"_s, u"冒险"_s, u"剧情"_s, u"动作"_s, u"动画"_s, u"历史"_s,
                           u"古装"_s, u"同性"_s, u"喜剧"_s, u"奇幻"_s, u"家庭"_s, u"恐怖"_s,
                           u"悬疑"_s, u"惊悚"_s, u"战争"_s, u"歌舞"_s, u"武侠"_s, u"灾难"_s,
                           u"爱情"_s, u"犯罪"_s, u"科幻"_s, u"音乐"_s};
        QTest::newRow("Douban languages")
            << u"DICT_LANGUAGE"_s << u"NAME"_s
            << QStringList{u"英语"_s, u"日语"_s, u"法语"_s, u"汉语普通话"_s, u"俄语"_s, u"韩语"_s};
    }

    // Each name must match exactly one row, because a doubled name resolves to nothing.
    void namesOnSavedPagesMap() {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QStringList, names);
        const TSeedTable seed = Table(table);
        for (const QString& name : names)
            QVERIFY2(seed.countWhere(column, name) == 1, qPrintable(name));
    }

    // At least one row, not exactly one, because names such as 美国 and 韩国 are shared by two
    // spellings' rows.
    void doubanCountriesMap() {
        const TSeedTable countries = Table(u"DICT_COUNTRY"_s);
        for (const QString& name : {u"美国"_s, u"英国"_s, u"加拿大"_s, u"日本"_s, u"中国大陆"_s,
                                    u"香港"_s, u"台湾"_s, u"韩国"_s, u"法国"_s})
            QVERIFY2(countries.countWhere(u"NAME"_s, name) >= 1, qPrintable(name));
    }

    // The list columns' sort keys, as the program's key synchronisation
    // expects to find them (one row per column text, titles by pinyin key).
    void sortKeys() {
        // 62 rows, each with USECOUNT 0. Two of them have CHK other than 1. Titles are sorted
        // through the PYM_ key columns, so no row names TITLE or TITLE_CN.
        const TSeedTable sort = Table(u"DICT_SORT"_s);
        QCOMPARE(sort.rows.size(), 62);
        QCOMPARE(sort.cell(u"1"_s, u"FNAME"_s), u"SORTNO"_s);
        QCOMPARE(sort.cell(u"1"_s, u"DNAME"_s), u"序号"_s);
        QCOMPARE(sort.cell(u"2"_s, u"FNAME"_s), u"PYM_TITLE"_s);
        QCOMPARE(sort.cell(u"3"_s, u"FNAME"_s), u"PYM_TITLE_CN"_s);
        QCOMPARE(sort.countWhere(u"FNAME"_s, u"TITLE"_s), 0);
        QCOMPARE(sort.countWhere(u"FNAME"_s, u"TITLE_CN"_s), 0);
        QCOMPARE(sort.countWhere(u"USECOUNT"_s, u"0"_s), 62);
        QCOMPARE(sort.countWhere(u"CHK"_s, u"1"_s), 60);
    }

    // Each data row names a column and the table whose ID it must point at.
    void references_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("target");
        QTest::newRow("burned disc unit")
            << u"DICT_BURNCDTYPE"_s << u"CAPACITYUNITID"_s << u"DICT_HD_UNIT"_s;
        QTest::newRow("disk capacity unit")
            << u"DICT_HD_CAPACITY"_s << u"UNITID"_s << u"DICT_HD_UNIT"_s;
        QTest::newRow("category item")
            << u"DICT_MYCUSTOM_ITEM"_s << u"ITEM"_s << u"DICT_MYCUSTOM"_s;
    }

    // Every value in the column must be an existing ID of the target table. An empty cell fails
    // too, because to.row("") finds no row.
    void references() {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, target);
        const TSeedTable from = Table(table);
        const TSeedTable to = Table(target);
        for (const QStringList& row : from.rows) {
            const QString id = row.value(from.column(column));
            QVERIFY2(!to.row(id).isEmpty(), qPrintable(u"%1 = %2"_s.arg(column, id)));
        }
    }

    // Rows other parts of the program rely on by ID or value.
    void fixedRows() {
        // Row 1 holds the schema version. tst_schema compares that row in a new catalogue with
        // CatalogueSchemaVersion, so this string and that constant must change together.
        const TSeedTable syscfg = Table(u"SYSCFG"_s);
        QCOMPARE(syscfg.cell(u"1"_s, u"CFG"_s), u"1.7.0.42"_s);
        QCOMPARE(syscfg.cell(u"268"_s, u"CFG"_s), u"1"_s);

        const TSeedTable genres = Table(u"DICT_GENRE"_s);
        QCOMPARE(genres.cell(u"28"_s, u"ENGLISHNAME"_s), u"Adult"_s);
        QCOMPARE(genres.cell(u"28"_s, u"NAME"_s), u"成人"_s);
        // Every genre row has FLAG 1.
        QCOMPARE(genres.countWhere(u"FLAG"_s, u"1"_s), genres.rows.size());

        QCOMPARE(Table(u"DICT_ISO639"_s).rows.size(), 35);
        QCOMPARE(Table(u"DICT_3D"_s).cell(u"0"_s, u"FLAG"_s), u"1"_s);
        QCOMPARE(Table(u"DICT_ARCHIVE"_s).cell(u"3"_s, u"NAME"_s), u"未收藏"_s);

        // "No rating" is stored as 0, so no rating may own that ID.
        QVERIFY(Table(u"DICT_MPAA"_s).row(u"0"_s).isEmpty());
        // Both rating tables must leave ID 0 free.
        QVERIFY(Table(u"DICT_HK"_s).row(u"0"_s).isEmpty());

        // The disk manager sums capacity x factor / 1024 as gigabytes; a new
        // burned-disc type starts on the second unit.
        const TSeedTable units = Table(u"DICT_HD_UNIT"_s);
        // Unit 2 is the gigabyte, with factor 1024. For example, capacity 500 in unit 2 sums as
        // 500 × 1024 / 1024 = 500 GB.
        QCOMPARE(units.cell(u"2"_s, u"NAME"_s), u"GB"_s);
        QCOMPARE(units.cell(u"2"_s, u"CONVERSION"_s), u"1024"_s);
        QCOMPARE(units.cell(u"2"_s, u"SORTNO"_s), u"2"_s);
    }
};

// Needs no GUI application; the moc include serves the Q_OBJECT class in this file.
QTEST_GUILESS_MAIN(TestSeedData)
#include "tst_seeddata.moc"
