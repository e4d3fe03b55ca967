/*
 * Runs a catalogue through the schema upgrade chain and the GB2312-to-Unicode conversion, after a
 * checked backup. run() opens the file without a character set, rejects unknown versions and backs
 * up when the chain will change the file. It then runs the first half, and if the Unicode mark is
 * absent it closes everything for the conversion and reopens. It finishes with the second half,
 * missing objects and indexes, and the film views. plan() walks the same decisions read-only and
 * returns one line per step.
 */
#include "db/CatalogueUpgrade.h"

#include "db/CatalogueSchema.h"
#include "db/Database.h"
#include "db/DatabaseServices.h"
#include "db/DbError.h"
#include "db/ExtraIndexes.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

using Half = TSchemaUpgrade::Half;

// The mark is a SYSCFG row with ID 268; without it, plan() and run() schedule the text conversion.
bool HasUnicodeMark(TDatabase& db) {
    TTransaction transaction(db, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(QStringLiteral("select count(*) from SYSCFG where ID = 268"));
    return query.next() && query.value(0).toInt() > 0;
}

// Returns -1 when the count gives no row.
qint64 CountFilms(TDatabase& db) {
    TTransaction transaction(db, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(QStringLiteral("select count(*) from FILM"));
    return query.next() ? query.value(0).toLongLong() : -1;
}

// "<stem>_<version>_NN<ext>", the first free NN.
QString ChainBackupPath(const QString& path, const QString& version) {
    static const QRegularExpression plain(QStringLiteral("^[0-9.]+$"));
    const QString tag = plain.match(version).hasMatch() ? version : QStringLiteral("old");
    const QFileInfo info(path);
    const QString ext = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    const QString stem = info.fileName().left(info.fileName().size() - ext.size());
    for (int number = 1;; ++number) {
        const QString candidate =
            info.absoluteDir().filePath(QStringLiteral("%1_%2_%3%4")
                                            .arg(stem, tag)
                                            .arg(number, 2, 10, QLatin1Char('0'))
                                            .arg(ext));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

// Whatever the caller passed, the catalogue is attached without a character set.
TConnectParams RawParams(TConnectParams params) {
    params.charSet.clear();
    return params;
}

} // namespace

TCatalogueUpgrade::TCatalogueUpgrade(QString cataloguePath, TConnectParams params,
                                     QString settingsPath)
    : m_path(QFileInfo(cataloguePath).absoluteFilePath())
    , m_params(RawParams(std::move(params)))
    , m_settingsPath(std::move(settingsPath)) {}

QStringList TCatalogueUpgrade::plan() {
    const auto db = TDatabase::open(m_path, m_params);
    TSchemaUpgrade chain(*db);
    const QString version = chain.version();
    QStringList lines = chain.pendingSteps(Half::First);
    const bool marked = HasUnicodeMark(*db);
    if (!marked)
        lines << QStringLiteral("转换文字编码 GB2312 → Unicode");
    // The second half is listed from UnicodeConversionVersion instead of the current version in
    // two cases. One is when something is pending and the current version is older than
    // UnicodeConversionVersion; the other is when the current version is not in CatalogueVersions.
    const QString second =
        lines.isEmpty() || CatalogueVersions().indexOf(version) >=
                               CatalogueVersions().indexOf(QLatin1String(UnicodeConversionVersion))
            ? version
            : QLatin1String(UnicodeConversionVersion);
    lines << chain.pendingSteps(Half::Second, second);
    lines << QStringLiteral("重建影片视图");
    return lines;
}

// copied starts at -2 and stays there when the copy cannot be opened, so it can never match films.
// On a mismatch the copy is deleted and the upgrade stops before any step.
void TCatalogueUpgrade::backUp(const QString& version) {
    const QString target = ChainBackupPath(m_path, version);
    TDatabaseServices services(m_params);
    services.copyCatalogue(m_path, target);
    qint64 films = -1, copied = -2;
    {
        const auto original = TDatabase::open(m_path, m_params);
        films = CountFilms(*original);
    }
    try {
        const auto copy = TDatabase::open(target, m_params);
        copied = CountFilms(*copy);
    } catch (const TDbError&) {
    }
    if (copied != films) {
        QFile::remove(target);
        throw TDbError(TDbError::Kind::Engine,
                       QStringLiteral("升级前的备份副本没有通过检查，没有升级：%1")
                           .arg(QDir::toNativeSeparators(target)));
    }
    m_backupPath = target;
    log(QStringLiteral("备份：%1").arg(QDir::toNativeSeparators(target)));
}

void TCatalogueUpgrade::run() {
    m_backupPath.clear();
    m_conversionBackup.clear();
    m_widened.clear();
    auto db = TDatabase::open(m_path, m_params);
    // Each chain logs "from → to" per step. A second chain is built after the conversion, because
    // the first is bound to the closed database.
    const auto makeChain = [&](TDatabase& database) {
        auto chain = std::make_unique<TSchemaUpgrade>(database, m_settingsPath);
        chain->setStepHook(m_stepHook);
        chain->setProgress([this](const QString& from, const QString& to) {
            log(QStringLiteral("%1 → %2").arg(from, to));
        });
        return chain;
    };
    auto chain = makeChain(*db);
    const QString version = chain->version();
    // An unknown or empty version stops here, before any backup or write.
    if (!CatalogueVersions().contains(version))
        throw TDbError(TDbError::Kind::Damaged,
                       QStringLiteral("无法识别影片库的版本（%1），没有升级。")
                           .arg(version.isEmpty() ? QStringLiteral("没有版本") : version));
    const bool marked = HasUnicodeMark(*db);
    const bool firstHalf = !chain->pendingSteps(Half::First).isEmpty();
    // The conversion keeps a copy of its own; the chain needs one only when
    // it changes the file before the conversion or without one.
    if (firstHalf || (marked && !chain->pendingSteps(Half::Second).isEmpty()))
        backUp(version);
    // Any exception is caught. When the version is unchanged, the catalogue is closed and the
    // duplicate copy deleted before the exception is rethrown.
    try {
        chain->run(Half::First);
    } catch (...) {
        // Nothing changed: the copy is the catalogue again.
        if (chain->version() == version && !m_backupPath.isEmpty()) {
            db.reset();
            QFile::remove(m_backupPath);
            m_backupPath.clear();
        }
        throw;
    }
    // The chain is released before the database it refers to, and both before the conversion
    // replaces the file.
    if (!marked) {
        chain.reset();
        db.reset();
        log(QStringLiteral("转换文字编码 GB2312 → Unicode"));
        TGbConversion conversion(m_path, m_params);
        conversion.setProgress(m_progress);
        conversion.run();
        m_conversionBackup = conversion.backupPath();
        m_widened = conversion.widened();
        log(QStringLiteral("备份：%1").arg(QDir::toNativeSeparators(m_conversionBackup)));
        for (const QString& column : std::as_const(m_widened))
            log(QStringLiteral("加宽列 %1").arg(column));
        db = TDatabase::open(m_path, m_params);
        chain = makeChain(*db);
    }
    // The missing objects, extra indexes and film views are redone on every run, whether or not
    // anything was upgraded.
    chain->run(Half::Second);
    for (const QString& created : AddMissingOwnObjects(*db))
        log(QStringLiteral("新建 %1").arg(created));
    for (const QString& created : AddMissingExtraIndexes(*db))
        log(QStringLiteral("新建 %1").arg(created));
    log(QStringLiteral("重建影片视图"));
    RecreateFilmViews(*db);
}
