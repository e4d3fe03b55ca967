/*
 * Runs the download verb: exactly one of --imdb, --douban or --title names the film, a title is
 * turned into numbers through the title search, the online download flow fetches the film, and the
 * result is printed as a summary, printed as JSON or saved as a new film. Messages of the flow go
 * to standard error through a TCliPrompt, so standard output carries only the result, the
 * candidate list or the new film's number.
 */
#include "cli/CliPrompt.h"
#include "cli/CliVerbs.h"

#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "db/Database.h"
#include "model/MovieJson.h"
#include "model/MovieSave.h"
#include "model/Movies.h"
#include "online/FilmDownloadFlow.h"
#include "online/FilmTitleSearch.h"
#include "online/ImdbNumberText.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString Usage = QStringLiteral(
    "用法: yingxia-cli download (--imdb 编号 | --douban 编号 | --title 片名) [--save | --json]");

// Exit codes besides 0 (done) and 1 (error).
constexpr int ExitNotFound = 3;     // the title search found nothing / the download failed
constexpr int ExitSeveralFound = 4; // several candidates: the user chooses by number

// error non-empty means the verb stops; it holds the last problem the loop found, or the usage
// line.
struct TDownloadArgs {
    TFilmLookup lookup;
    bool save = false;
    bool json = false;
    QString error;
};

// ASCII digits only; an empty text is not all digits.
bool AllDigits(const QString& text) {
    return !text.isEmpty() &&
           std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

TDownloadArgs ParseArgs(const QStringList& args) {
    TDownloadArgs parsed;
    // Counts the lookup options given; the check after the loop demands exactly one.
    int numbers = 0;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // An option at the end without a value falls to the else branch and sets the usage error.
        const bool hasValue = i + 1 < args.size();
        if (arg == u"--save") {
            parsed.save = true;
        } else if (arg == u"--json") {
            parsed.json = true;
        } else if ((arg == u"--imdb" || arg == u"--douban" || arg == u"--title") && hasValue) {
            const QString value = args[++i].trimmed();
            ++numbers;
            if (arg == u"--imdb") {
                // An empty result means the text could not be read as an IMDb number.
                parsed.lookup.imdbId = ImdbNumberFromUserText(value);
                if (parsed.lookup.imdbId.isEmpty())
                    parsed.error = QStringLiteral("IMDB 编号不正确：") + value;
                // title is filled for number lookups too, so the empty-title check below only
                // catches an empty --title.
                parsed.lookup.title = QStringLiteral("IMDB编号") + parsed.lookup.imdbId;
            } else if (arg == u"--douban") {
                if (!AllDigits(value))
                    parsed.error = QStringLiteral("豆瓣编号只能是数字：") + value;
                // Stored even when not all digits; the error set above stops the verb before it is
                // used.
                parsed.lookup.doubanId = value;
                parsed.lookup.title = QStringLiteral("豆瓣编号") + value;
            } else {
                parsed.lookup.title = value;
            }
        } else {
            // An unknown argument replaces any earlier message with the usage line.
            parsed.error = Usage;
        }
    }
    // E.g. "--imdb 1 --title X" counts 2 and fails, "--save --json" conflict, and a blank --title
    // trims to empty; a specific earlier message is kept over the usage line.
    if (numbers != 1 || (parsed.save && parsed.json) || parsed.lookup.title.isEmpty())
        parsed.error = parsed.error.isEmpty() ? Usage : parsed.error;
    return parsed;
}

// One tab-separated line per candidate on standard output, "-" for a missing number, so a script
// can pick a number for --imdb or --douban.
void PrintCandidates(QTextStream& out, const TFilmSearchResultList& candidates) {
    for (const TFilmSearchResult& c : candidates)
        out << c.ID << '\t' << c.FilmName << "\tIMDB " << (c.IMDBID.isEmpty() ? "-" : c.IMDBID)
            << "\t豆瓣 " << (c.DouBanID.isEmpty() ? "-" : c.DouBanID) << Qt::endl;
}

// A title becomes numbers through the title search: one candidate is taken,
// several are listed for the user to choose from.
int IdentifyByTitle(TCliContext& context, TFilmLookup& lookup) {
    context.err() << QStringLiteral("正在搜索影片：") << lookup.title << Qt::endl;
    TFilmSearchResultList candidates;
    RunFilmTitleSearch(lookup.title, QString(), candidates);
    if (candidates.isEmpty()) {
        context.err() << QStringLiteral("yingxia-cli: 没有搜索到影片：") << lookup.title
                      << Qt::endl;
        return ExitNotFound;
    }
    // Several candidates end the verb with exit code 4 before anything is downloaded.
    if (candidates.size() > 1) {
        PrintCandidates(context.out(), candidates);
        context.err() << QStringLiteral("搜索到 %1 部影片，请用 --imdb 或 --douban 指定其中一部")
                             .arg(candidates.size())
                      << Qt::endl;
        return ExitSeveralFound;
    }
    // Either number of the single candidate may be empty; the title stays the search text.
    lookup.imdbId = candidates.first().IMDBID;
    lookup.doubanId = candidates.first().DouBanID;
    return 0;
}

void PrintSummary(QTextStream& out, const TMovies& movie) {
    const TFilmInfo& f = movie.Film_info();
    // Empty fields print no line; the cover is shown only as its size in bytes.
    const auto line = [&](const char* label, const QString& value) {
        if (!value.isEmpty())
            out << QString::fromUtf8(label) << value << Qt::endl;
    };
    line("片名：", f.Title);
    line("中文片名：", f.Title_cn);
    line("英文片名：", f.Title_en);
    line("年份：", f.FilmYear);
    line("IMDB：", f.IMDBID);
    line("豆瓣：", f.DouBanID);
    line("IMDB 评分：", f.IMDBRating);
    line("类型：", f.Genre);
    line("国家：", f.Country);
    line("导演：", f.DIS_DIRECTOR);
    line("主演：", f.DIS_PERSONATOR);
    line("封面：", movie.Film_CoverPhoto().isEmpty()
                       ? QString()
                       : QStringLiteral("%1 字节").arg(movie.Film_CoverPhoto().size()));
}

} // namespace

int RunDownloadVerb(TCliContext& context, const QStringList& args) {
    TDownloadArgs parsed = ParseArgs(args);
    if (!parsed.error.isEmpty())
        return context.fail(parsed.error);
    // The catalogue is opened before any network work, with change rights only for --save, so a
    // refused catalogue or wrong login password stops the verb before downloading.
    auto db = parsed.save ? context.openCatalogueForChange() : context.openCatalogue();
    // Number lookups skip the title search.
    if (parsed.lookup.imdbId.isEmpty() && parsed.lookup.doubanId.isEmpty())
        if (const int code = IdentifyByTitle(context, parsed.lookup); code != 0)
            return code;

    TCliPrompt prompt(context.err());
    TDownloadedFilm film;
    // Progress lines from the flow go through the prompt, which has no film prefix here since
    // setFilm is never called.
    const int result = RunFilmDownload(*db, prompt, parsed.lookup, film,
                                       [&](const QString& line) { prompt.line(line); });
    // Every outcome other than Obtained exits with code 3.
    if (result != TFilmDownloadFlow::Obtained)
        return ExitNotFound;
    // The film starts with the save type the options settings name for new films, then takes the
    // downloaded data.
    TMovies movie(ReadOptionsSettings(CfgFilePath()).defaultFilmSaveType);
    ApplyDownloadedFilm(movie, film);
    // The JSON gets the address the cover was downloaded from added beside the film's fields.
    if (parsed.json) {
        QJsonObject json = MovieToJson(movie);
        json.insert(QStringLiteral("coverAddress"), film.coverAddress);
        context.out() << QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Indented));
    } else if (parsed.save) {
        // Saved as a new film with the save options from the settings; the new film's number is
        // printed.
        const int filmId = Save(*db, movie, SaveNewFilm, 0, ReadSaveOptions(CfgFilePath()));
        context.out() << QStringLiteral("已保存为影片 %1").arg(filmId) << Qt::endl;
    } else {
        PrintSummary(context.out(), movie);
    }
    return 0;
}
