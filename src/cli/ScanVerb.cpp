/*
 * Scans the given folders for films or media files that the catalogue does not hold yet, then
 * either lists them or adds them. The arguments are parsed into TScanArgs, the folder list is
 * split and checked, and the catalogue is opened writable only for --add. RunDiskScan compares
 * what it finds with the collected index and reports progress through the prompt on standard
 * error. Only uncollected paths become entries. Without --add they are printed as text or JSON;
 * with --add, AddFilms can identify each entry online, skips films already held, and saves the
 * rest through TScanAddRun, printing each saved film as it goes.
 */
#include "cli/CliPrompt.h"
#include "cli/CliVerbs.h"

#include "acquire/CollectedIndex.h"
#include "acquire/DiskScan.h"
#include "acquire/ScanAddRun.h"
#include "acquire/ScanRecordBuilder.h"
#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "db/Lookups.h"
#include "model/Movies.h"
#include "model/PosterStore.h"
#include "online/FilmDownloadFlow.h"
#include "online/FilmTitleSearch.h"
#include "online/FilmUpdates.h"
#include "online/NewFilmBoxOffice.h"
#include "platform/PathUtils.h"
#include "platform/Volumes.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Every malformed argument list yields this text as the error, and RunScanVerb passes it to
// context.fail.
const QString Usage =
    QStringLiteral("用法: yingxia-cli scan 文件夹... [--kind folders|files] [--add] [--json]");

// The result of ParseArgs; when error is non-empty, the other fields must not be used.
struct TScanArgs {
    TScanKind kind = TScanKind::Folders;
    QStringList folders;
    bool add = false;
    bool json = false;
    QString error;
};

// A single pass in which options and folders may come in any order: "a --kind files b" gives
// folders a and b with kind MediaFiles. A "--kind" with no value after it falls through to the
// unknown-option branch and sets the usage error.
TScanArgs ParseArgs(const QStringList& args) {
    TScanArgs parsed;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == u"--add") {
            parsed.add = true;
        } else if (arg == u"--json") {
            parsed.json = true;
        } else if (arg == u"--kind" && i + 1 < args.size()) {
            // The pre-increment consumes the value, so it is not taken as a folder on the next
            // pass.
            const QString kind = args[++i];
            if (kind == u"folders")
                parsed.kind = TScanKind::Folders;
            else if (kind == u"files")
                parsed.kind = TScanKind::MediaFiles;
            else
                parsed.error = Usage;
        } else if (arg.startsWith(u"--")) {
            parsed.error = Usage;
        } else {
            parsed.folders << arg;
        }
    }
    // Options alone are not enough; at least one folder is required.
    if (parsed.folders.isEmpty())
        parsed.error = Usage;
    return parsed;
}

// The box-office picker is not guessed at: with several candidates the film
// is saved without a gross.
class TDecliningChooser : public TBoxOfficeChooser {
public:
    // Returning false leaves the gross untouched.
    bool pick(const QString&, const TBoxOfficeSearchResultList&, TBoxOfficeGross&) override {
        return false;
    }
};

// Describes one saved film in the --add JSON output; the caller then overwrites the title with the
// title that was actually saved.
QJsonObject EntryJson(const TScanQueueItem& item, const QString& path) {
    return QJsonObject{{QStringLiteral("title"), item.title},
                       {QStringLiteral("path"), path},
                       {QStringLiteral("imdbId"), item.imdbId},
                       {QStringLiteral("doubanId"), item.doubanId}};
}

// Numbers for an entry without an NFO number: the title search (with the main
// file's fingerprint); one candidate is taken, several are not guessed at and
// the film is added by its own title.
void Identify(TCliPrompt& prompt, const TScanEntry& entry, TScanQueueItem& item) {
    // An item that already carries an IMDb number makes no search at all.
    if (!item.imdbId.isEmpty())
        return;
    prompt.line(QStringLiteral("正在搜索影片：") + entry.title);
    TFilmSearchResultList results;
    RunFilmTitleSearch(entry.title, entry.fingerprint, results);
    // Zero results and several results are handled alike: the item keeps its own title and
    // numbers. With no results the line reads "搜索到 0 部".
    if (results.size() != 1) {
        prompt.line(QStringLiteral("搜索到 %1 部影片，按片名“%2”添加")
                        .arg(results.size())
                        .arg(entry.title));
        return;
    }
    // An empty film name from the search keeps the title taken from the disk.
    item.title = results.first().FilmName.isEmpty() ? item.title : results.first().FilmName;
    item.imdbId = results.first().IMDBID;
    item.doubanId = results.first().DouBanID;
    item.byFingerprint = results.first().ByFPID;
}

bool AlreadyHeld(TDatabase& db, TCliPrompt& prompt, const TScanQueueItem& item) {
    // The IMDb number is checked first, and the Douban number only when the IMDb number is empty;
    // with neither, the count is 0 and the item is never treated as held.
    const int count = !item.imdbId.isEmpty()     ? CountFilmsByIMDbID(db, item.imdbId)
                      : !item.doubanId.isEmpty() ? CountFilmsByDoubanID(db, item.doubanId)
                                                 : 0;
    if (count > 0)
        prompt.line(QStringLiteral("影片：《%1》已经收藏，未添加").arg(item.title));
    return count > 0;
}

// The items and paths lists run in parallel, so index i in one matches index i in the other; the
// filmSaved handler relies on this.
int AddFilms(TCliContext& context, TDatabase& db, TCliPrompt& prompt, const TScanArgs& args,
             const QList<TScanEntry>& entries, std::shared_ptr<const TVolumeTable> volumes) {
    const QString cfg = CfgFilePath();
    const TSearchHDSettings searchHD = ReadSearchHDSettings(cfg);
    const TOptionsSettings options = ReadOptionsSettings(cfg);
    QList<TScanQueueItem> items;
    QStringList paths;
    for (const TScanEntry& entry : entries) {
        TScanQueueItem item = QueueItemFor(args.kind, entry);
        // Identification and the duplicate check run only when online download is on; otherwise
        // every entry is queued as built from the disk.
        if (searchHD.downloadOnline) {
            Identify(prompt, entry, item);
            if (AlreadyHeld(db, prompt, item))
                continue;
        }
        items << item;
        paths << entry.path;
    }
    TScanRecordChoices choices;
    choices.checkNfo = searchHD.checkNFO;
    choices.checkPoster = searchHD.checkPoster;
    // The setting is stored as a number, and only the value 1 turns sample filtering on.
    choices.filterSample = searchHD.filterSample == 1;
    choices.defaultBDMVMovieType = options.defaultBDMVMovieType;
    choices.posterFolder = PosterFolder(AppPath());
    TScanRecordBuilder builder(db, prompt, std::move(volumes), choices);
    TScanAddSettings settings{searchHD.downloadOnline, ReadDownloadSettings(cfg).boxoffice,
                              searchHD.autoAddCover, options.defaultFilmSaveType, true};
    TDecliningChooser chooser;
    // The first hook downloads a film's data and applies it only when the flow reports Obtained,
    // then returns the flow's code either way. The second hook looks up box office through the
    // declining chooser.
    TScanAddHooks hooks{[&](TMovies& movie, const TFilmLookup& lookup) {
                            TDownloadedFilm film;
                            const int result =
                                RunFilmDownload(db, prompt, lookup, film,
                                                [&](const QString& line) { prompt.line(line); });
                            if (result == TFilmDownloadFlow::Obtained)
                                ApplyDownloadedFilm(movie, film);
                            return result;
                        },
                        [&](TMovies& movie) { LookUpNewFilmBoxOffice(movie, chooser); }};
    TScanAddRun run(db, prompt, builder, settings, hooks, ReadSaveOptions(cfg));
    QJsonArray saved;
    // Captures items, paths and saved by reference. The JSON array is written only after run()
    // returns, so it holds every film saved up to that point.
    QObject::connect(&run, &TScanAddRun::filmSaved, [&](const QString& title, int filmId, int) {
        // The saved film's position is derived from how many films are left: with 5 items and 3
        // remaining, at = 5 - 3 - 1 = 1, which is the second item and its path.
        const qsizetype at = items.size() - run.remaining().size() - 1;
        if (args.json) {
            QJsonObject json = EntryJson(items.at(at), paths.at(at));
            json.insert(QStringLiteral("title"), title);
            json.insert(QStringLiteral("filmId"), filmId);
            saved.append(json);
        } else {
            context.out() << QStringLiteral("已保存为影片 %1：%2\t%3")
                                 .arg(QString::number(filmId), title, paths.at(at))
                          << Qt::endl;
        }
    });
    const TScanAddRun::TOutcome outcome = run.run(items);
    // The JSON is printed before the outcome is checked, so films saved before an abort are still
    // reported.
    if (args.json)
        context.out() << QString::fromUtf8(QJsonDocument(saved).toJson(QJsonDocument::Indented));
    // An aborted run reports how many films are left and the failure text, and exits through
    // context.fail.
    if (outcome != TScanAddRun::Completed)
        return context.fail(QStringLiteral("添加中止，还有 %1 部影片未添加：%2")
                                .arg(run.remaining().size())
                                .arg(run.failure()));
    return 0;
}

// Lists films without adding them. JSON has title, path and imdbId; the text form puts them on
// tab-separated lines, with "-" for a missing IMDb number.
void ListEntries(TCliContext& context, const TScanArgs& args, const QList<TScanEntry>& entries) {
    if (args.json) {
        QJsonArray list;
        for (const TScanEntry& entry : entries)
            list.append(QJsonObject{{QStringLiteral("title"), entry.title},
                                    {QStringLiteral("path"), entry.path},
                                    {QStringLiteral("imdbId"), entry.imdbId}});
        context.out() << QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Indented));
        return;
    }
    for (const TScanEntry& entry : entries)
        context.out() << entry.title << '\t' << entry.path << "\tIMDB "
                      << (entry.imdbId.isEmpty() ? QStringLiteral("-") : entry.imdbId) << Qt::endl;
}

} // namespace

int RunScanVerb(TCliContext& context, const QStringList& args) {
    const TScanArgs parsed = ParseArgs(args);
    if (!parsed.error.isEmpty())
        return context.fail(parsed.error);
    QString message;
    // The folders are joined with '|' so that SplitSearchPaths checks them as one search-path
    // string. An empty result means none could be used, and its message becomes the error.
    const QStringList folders = SplitSearchPaths(parsed.folders.join(u'|'), &message);
    if (folders.isEmpty())
        return context.fail(message.trimmed());
    // The catalogue is opened for change only when films will be added.
    auto db = parsed.add ? context.openCatalogueForChange() : context.openCatalogue();
    const QString cfg = CfgFilePath();
    const TSearchHDSettings searchHD = ReadSearchHDSettings(cfg);
    auto volumes = std::make_shared<TSystemVolumeTable>();
    // The same volume table is shared with the record builder used by AddFilms.
    const auto index = TCollectedIndex::Read(*db, volumes, parsed.kind == TScanKind::MediaFiles);

    TCliPrompt prompt(context.err());
    const TDiskScanRequest request{parsed.kind, folders, SplitExclusions(searchHD.excludePath)};
    const TDiskScan::TResult found = RunDiskScan(
        request, index, [&](const QString& line) { prompt.line(line); },
        [&](int count, const QString& folder) {
            prompt.line(QStringLiteral("已搜索 %1 个文件夹：%2").arg(count).arg(folder));
        });
    prompt.line(QStringLiteral("找到 %1 部影片，其中 %2 部未收藏")
                    .arg(found.candidates.size())
                    .arg(found.uncollected.size()));

    const int namingRule = ReadOptionsSettings(cfg).filmNameingRules;
    QList<TScanEntry> entries;
    // Only uncollected paths become entries; the other candidates are counted in the line above.
    for (const QString& path : found.uncollected)
        entries << MakeScanEntry(parsed.kind, path, namingRule, searchHD.filterSample == 1);
    // Without --add nothing is written to the catalogue.
    if (!parsed.add) {
        ListEntries(context, parsed, entries);
        return 0;
    }
    return AddFilms(context, *db, prompt, parsed, entries, volumes);
}
