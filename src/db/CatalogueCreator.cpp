/*
 * Builds a new catalogue file from the schema text compiled into the program and from
 * tab-separated seed files. CreateCatalogue makes the engine file under a hidden temporary name
 * beside the target. It then runs CreateSchema (tables, then the fixed views, then the triggers),
 * LoadSeedTables and RecreateFilmViews, closes the file, and only then renames it to the target.
 * Any failure removes the temporary file and passes the error on. LoadSeedTables feeds every .tsv
 * file through one query inside one transaction and commits only after the last file has loaded.
 * Seed problems are reported as TDbError naming the file and the line.
 */
#include "db/CatalogueCreator.h"

#include "db/CatalogueSchema.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

namespace {

// A header column ending in this suffix, in any case, names a file in each cell; that file's bytes
// are bound to the column instead of the cell's text.
constexpr QLatin1String FileSuffix("@FILE");
// Only a cell that is exactly these two characters binds null; a cell such as " \N" stays text.
const QString NullCell = QStringLiteral("\\N");

TDbError SeedError(const QString& file, int line, const QString& what) {
    return TDbError(
        TDbError::Kind::Usage,
        QStringLiteral("%1 第 %2 行：%3").arg(QFileInfo(file).fileName()).arg(line).arg(what));
}

QString ReadTextFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TDbError(TDbError::Kind::NotFound, QStringLiteral("无法读取 %1").arg(path));
    return QString::fromUtf8(file.readAll());
}

QByteArray ReadBinaryFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TDbError(TDbError::Kind::NotFound, QStringLiteral("无法读取 %1").arg(path));
    return file.readAll();
}

// One seed file: the table named by the file, the columns of its first line,
// then one row per line.
void LoadSeedFile(TQuery& query, const QString& seedFolder, const QString& path) {
    // Table and column names are spliced into the SQL text rather than bound, so each must pass
    // this pattern; "dict_genre.tsv" gives DICT_GENRE, while "a.b.tsv" gives "A.B" and is refused.
    static const QRegularExpression identifier(QStringLiteral("^[A-Z][A-Z0-9_]*$"));
    const QString table = QFileInfo(path).completeBaseName().toUpper();
    QStringList lines = ReadTextFile(path).split(u'\n');
    if (lines.isEmpty() || !identifier.match(table).hasMatch())
        throw SeedError(path, 1, QStringLiteral("不是种子数据文件"));

    // A header of "ID\tCover@file" gives the columns ID and COVER, with fromFile false and true;
    // upper-casing first lets the suffix match in any case.
    QStringList columns = lines.takeFirst().trimmed().split(u'\t');
    QList<bool> fromFile;
    for (QString& column : columns) {
        column = column.trimmed().toUpper();
        fromFile << column.endsWith(FileSuffix);
        if (fromFile.last())
            column.chop(FileSuffix.size());
        if (!identifier.match(column).hasMatch())
            throw SeedError(path, 1, QStringLiteral("列名不正确：") + column);
    }
    QStringList markers;
    for (const QString& column : columns)
        markers << u':' + column;
    // One prepared statement per file, reused for every row, e.g. "insert into DICT_GENRE (ID,
    // NAME) values (:ID, :NAME)".
    query.prepare(
        QStringLiteral("insert into %1 (%2) values (%3)")
            .arg(table, columns.join(QStringLiteral(", ")), markers.join(QStringLiteral(", "))));

    // The header was taken off and reported lines count from 1, so lineNo + 2 is the line in the
    // file.
    for (int lineNo = 0; lineNo < lines.size(); ++lineNo) {
        QString line = lines[lineNo];
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Blank lines are skipped, and so are lines with "#" in their very first character.
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList cells = line.split(u'\t');
        // The count must match exactly: with two columns, "1\tAction\t" splits into three cells
        // and is refused.
        if (cells.size() != columns.size())
            throw SeedError(
                path, lineNo + 2,
                QStringLiteral("有 %1 列，应为 %2 列").arg(cells.size()).arg(columns.size()));
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (cells[i] == NullCell)
                query.bindNull(columns[i]);
            else if (fromFile[i])
                query.bind(columns[i], ReadBinaryFile(seedFolder + u'/' + cells[i]));
            else
                query.bind(columns[i], cells[i]);
        }
        try {
            query.exec();
        } catch (const TDbError& e) {
            // Only the engine's TDbError is given the seed file and line; other exceptions pass
            // unchanged.
            throw SeedError(path, lineNo + 2, e.message());
        }
    }
}

void CreateSchema(TDatabase& database) {
    // Tables come first because the views select from them; the triggers come last and so already
    // exist when the seed loads.
    for (const QString& statement : SplitSqlStatements(QString::fromUtf8(CatalogueTablesDdl)))
        database.executeImmediate(statement);
    for (const QString& statement : SplitSqlStatements(QString::fromUtf8(CatalogueSmallViewsDdl)))
        database.executeImmediate(statement);
    for (const char* const* trigger = CatalogueTriggersDdl; *trigger; ++trigger)
        database.executeImmediate(QString::fromUtf8(*trigger));
}

} // namespace

void LoadSeedTables(TDatabase& database, const QString& seedFolder) {
    const QStringList files =
        QDir(seedFolder).entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        throw TDbError(TDbError::Kind::NotFound,
                       QStringLiteral("没有种子数据：%1").arg(seedFolder));
    TTransaction transaction(database);
    TQuery query(transaction);
    for (const QString& file : files)
        LoadSeedFile(query, seedFolder, seedFolder + u'/' + file);
    transaction.commit();
}

void CreateCatalogue(const QString& path, const TConnectParams& params, const QString& seedFolder) {
    const QFileInfo target(path);
    if (target.exists())
        throw TDbError(
            TDbError::Kind::Usage,
            QStringLiteral("文件已经存在，不会覆盖：%1").arg(QDir::toNativeSeparators(path)));
    if (!target.absoluteDir().exists())
        throw TDbError(TDbError::Kind::NotFound,
                       QStringLiteral("文件夹不存在：%1")
                           .arg(QDir::toNativeSeparators(target.absolutePath())));
    // A hidden name in the target's own folder, e.g. ".films.fdb.1a2b3c4d.new", so the final
    // rename stays on one disk.
    const QString building = target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                             u'.' + QUuid::createUuid().toString(QUuid::Id128).left(8) +
                             QStringLiteral(".new");
    try {
        auto database = TDatabase::create(building, params);
        CreateSchema(*database);
        // The film views list the seeded categories, so they come after the seed.
        LoadSeedTables(*database, seedFolder);
        RecreateFilmViews(*database);
        // Closed so that the engine no longer holds the file when it is renamed.
        database->close();
    } catch (...) {
        // The database object was destroyed when the exception left the try block, so the partial
        // file is no longer held.
        QFile::remove(building);
        throw;
    }
    // QFile::rename does not overwrite, so a target that appeared during the build makes this fail
    // and is kept.
    if (!QFile::rename(building, target.absoluteFilePath())) {
        QFile::remove(building);
        throw TDbError(TDbError::Kind::Usage,
                       QStringLiteral("无法写入文件：%1").arg(QDir::toNativeSeparators(path)));
    }
}
