/*
 * Refreshes a film's online data (ratings, cover or box office) for film numbers given on the
 * command line, or every film's ratings from IMDb's data file. In the per-film path, FilmIds
 * validates the numbers and the catalogue is opened for change. One TCliChooser is shared by all
 * films: it runs each online flow with its captions as prompt lines and never picks a box-office
 * candidate itself. UpdateOne resets the chooser, calls the matching updater and turns its outcome
 * into a line of output. Failures are counted rather than stopping the loop. The dataset path
 * resolves a data file from the argument or the settings and prints progress on standard error.
 */
#include "cli/CliPrompt.h"
#include "cli/CliVerbs.h"

#include "app/Settings.h"
#include "db/Lookups.h"
#include "db/QueryHelpers.h"
#include "online/FilmUpdates.h"
#include "online/ImdbDatasets.h"
#include "online/ImdbRatingsUpdate.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

// Returned through context.fail for any argument list that matches neither form.
const QString Usage =
    QStringLiteral("用法: yingxia-cli update ratings|cover|boxoffice 影片编号...\n"
                   "      yingxia-cli update ratings --from-imdb-datasets [文件夹]");

// Downloads run without a window, their captions as progress lines. The
// box-office picker is not guessed at: its candidates are listed and the film
// stays as it is.
class TCliChooser : public TBoxOfficeChooser {
public:
    // Keeps a reference to the prompt, so the prompt must outlive the chooser; in RunUpdateVerb it
    // is declared first.
    explicit TCliChooser(TCliPrompt& prompt)
        : m_prompt(prompt) {}

    // Forwards captions only while this flow runs; the connection is removed before returning.
    int run(TOnlineFlow& flow, const std::function<void()>& start) override {
        const auto connection = QObject::connect(&flow, &TOnlineFlow::captionChanged,
                                                 [this](const QString& c) { m_prompt.line(c); });
        const int result = TOnlineFlowRunner::run(flow, start);
        QObject::disconnect(connection);
        return result;
    }

    // Never fills the gross and always returns false. The candidates are listed, numbered from 1,
    // so the user can see them.
    bool pick(const QString&, const TBoxOfficeSearchResultList& candidates,
              TBoxOfficeGross&) override {
        // The flag is set on every call, including one with no candidates.
        m_declined = true;
        if (candidates.isEmpty())
            return false;
        m_prompt.line(QStringLiteral("找到 %1 部可能的影片，未自动选择：").arg(candidates.size()));
        int number = 0;
        for (const TBoxOfficeSearchResult& film : candidates)
            m_prompt.line(
                QStringLiteral("  %1. %2  %3  %4")
                    .arg(QString::number(++number), film.Title, film.ReleaseDate, film.Url));
        return false;
    }

    // True when the picker was asked for since the last reset.
    bool declined() const { return m_declined; }
    void reset() { m_declined = false; }

private:
    TCliPrompt& m_prompt;
    bool m_declined = false;
};

// One bad argument rejects the whole list: "12 x" and "0" both give nullopt. An empty list is
// rejected too, so at least one number is required.
std::optional<QList<int>> FilmIds(const QStringList& args) {
    QList<int> ids;
    for (const QString& arg : args) {
        bool ok = false;
        const int id = arg.toInt(&ok);
        if (!ok || id <= 0)
            return std::nullopt;
        ids << id;
    }
    if (ids.isEmpty())
        return std::nullopt;
    return ids;
}

// The column name is concatenated into the statement, so it passes through CheckedSqlIdentifier;
// the film number is bound as a parameter.
QString FilmText(TDatabase& db, int filmId, const QString& column) {
    // column comes from this file's own calls only.
    return ValueAsText(ReadScalar(db,
                                  QStringLiteral("select ") + CheckedSqlIdentifier(column) +
                                      QStringLiteral(" from FILM where ID = :ID"),
                                  {{QStringLiteral("ID"), filmId}}));
}

// Reads the values back from FILM after the update, so the line shows what was stored. Any value
// other than ratings or cover is treated as box office; RunUpdateVerb has already limited the
// choices to these three.
QString UpdatedText(TDatabase& db, const QString& what, int filmId) {
    if (what == u"ratings")
        return QStringLiteral("评分已更新（IMDb %1，%2 票）")
            .arg(FilmText(db, filmId, QStringLiteral("IMDBRATING")),
                 FilmText(db, filmId, QStringLiteral("IMDBVOTES")));
    if (what == u"cover")
        return QStringLiteral("封面已更新");
    return QStringLiteral("票房已更新（%1 美元）")
        .arg(FilmText(db, filmId, QStringLiteral("BOXOFFICE")));
}

// One film; true when it did not fail.
bool UpdateOne(TCliContext& context, TDatabase& db, const QString& what, int filmId,
               TCliPrompt& prompt, TCliChooser& chooser) {
    prompt.setFilm(filmId);
    // The reset keeps a previous film's declined pick from changing how this film's Cancelled
    // outcome is reported.
    chooser.reset();
    // A film that does not exist is not skipped here; it goes on to the updater and is reported as
    // NotFound. A skip counts as success.
    if (what == u"ratings" && FilmExists(db, filmId) &&
        FilmText(db, filmId, QStringLiteral("IMDBID")).trimmed().isEmpty()) {
        prompt.line(QStringLiteral("没有 IMDb 编号，跳过"));
        return true;
    }
    // If the updater does not set the outcome, it is treated as a failure.
    TFilmUpdateOutcome outcome = TFilmUpdateOutcome::Failed;
    if (what == u"ratings")
        UpdateFilmRatings(db, prompt, filmId, chooser, &outcome);
    else if (what == u"cover")
        StoreDownloadedCover(db, prompt, filmId, chooser, &outcome);
    else
        UpdateFilmBoxOffice(db, prompt, filmId, chooser, &outcome);
    const QString film = QStringLiteral("影片 %1：").arg(filmId);
    switch (outcome) {
    case TFilmUpdateOutcome::Updated:
        context.out() << film << UpdatedText(db, what, filmId) << Qt::endl;
        return true;
    case TFilmUpdateOutcome::Unchanged:
        context.out() << film << QStringLiteral("没有可保存的新资料，未修改") << Qt::endl;
        return true;
    case TFilmUpdateOutcome::NotFound:
        prompt.line(QStringLiteral("影片不存在"));
        return false;
    case TFilmUpdateOutcome::Cancelled:
        // Tells a box-office choice the chooser declined apart from a plain cancel.
        prompt.line(chooser.declined() ? QStringLiteral("需要选择影片，未修改")
                                       : QStringLiteral("已取消"));
        return false;
    case TFilmUpdateOutcome::Failed:
        break;
    }
    prompt.line(QStringLiteral("更新失败"));
    return false;
}

// The ratings file named on the command line: a data file itself, or the
// folder holding it; without one, the folder of the settings.
QString DatasetRatingsFile(TCliContext& context, const QStringList& args) {
    // With no argument, the folder comes from vovo.cfg in the program folder; an empty folder
    // there gives an empty result.
    const QString given =
        args.isEmpty() ? ReadImdbDatasetsSettings(context.home + QStringLiteral("vovo.cfg")).folder
                       : args.first();
    if (given.isEmpty())
        return {};
    // A path that names a file is used as it is; otherwise the ratings file is looked for in that
    // folder.
    return QFileInfo(given).isFile() ? given
                                     : ImdbDatasetFileIn(given, QStringLiteral("title.ratings"));
}

// Every film's ratings from IMDb's data file: progress on standard error, the
// summary on standard output.
int UpdateFromDatasets(TCliContext& context, const QStringList& args) {
    // The dataset form takes at most one folder or file.
    if (args.size() > 1)
        return context.fail(Usage);
    const QString file = DatasetRatingsFile(context, args);
    // The message depends on whether a folder was given or the settings had none.
    if (file.isEmpty())
        return context.fail(
            args.isEmpty()
                ? QStringLiteral("未指定 IMDb 数据文件所在的文件夹")
                : QStringLiteral("在 %1 中找不到 title.ratings.tsv.gz 或 title.ratings.tsv")
                      .arg(QDir::toNativeSeparators(args.first())));
    auto db = context.openCatalogueForChange();
    TImdbRatingsUpdateOptions options;
    // fileShare is a fraction of the file; 0.456 is printed as 46%.
    options.progress = [&context](const TImdbRatingsProgress& progress) {
        context.err() << QStringLiteral("已读取 %1 行（%2%），已更新 %3 部影片")
                             .arg(progress.rowsRead)
                             .arg(qRound(progress.fileShare * 100))
                             .arg(progress.filmsUpdated)
                      << Qt::endl;
    };
    const TImdbRatingsUpdateResult result =
        UpdateRatingsFromImdbDatasets(*db, QFileInfo(file).absoluteFilePath(), options);
    if (result.status != TImdbRatingsUpdateResult::Status::Done) {
        // A failure with no error text is reported as a cancel.
        QString error = result.error.isEmpty() ? QStringLiteral("已取消") : result.error;
        if (result.filmsUpdated > 0) // whole batches, committed before the failure
            error += QStringLiteral("（之前已更新 %1 部影片）").arg(result.filmsUpdated);
        return context.fail(error);
    }
    context.out() << ImdbRatingsUpdateSummary(result) << Qt::endl;
    return 0;
}

} // namespace

// yingxia-cli update ratings|cover|boxoffice ID...
// yingxia-cli update ratings --from-imdb-datasets [DIR]
int RunUpdateVerb(TCliContext& context, const QStringList& args) {
    const QString what = args.value(0);
    // The dataset form is checked before film numbers are parsed, so the option is never read as a
    // number.
    if (what == u"ratings" && args.value(1) == u"--from-imdb-datasets")
        return UpdateFromDatasets(context, args.mid(2));
    const auto ids = FilmIds(args.mid(1));
    if (!ids || (what != u"ratings" && what != u"cover" && what != u"boxoffice"))
        return context.fail(Usage);
    auto db = context.openCatalogueForChange();
    TCliPrompt prompt(context.err());
    TCliChooser chooser(prompt);
    int failed = 0;
    // A failed film does not stop the others: with three numbers and one missing, all three are
    // tried and the count reports 1.
    for (const int filmId : *ids)
        failed += UpdateOne(context, *db, what, filmId, prompt, chooser) ? 0 : 1;
    if (failed > 0)
        return context.fail(QStringLiteral("%1 部影片未能更新").arg(failed));
    return 0;
}
