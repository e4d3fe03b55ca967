/*
 * Adds a film found on the web. search fills the candidate list through the title-search hook,
 * which falls back to a plain film title search. The caller then picks a candidate by row or types
 * IMDb text. Both paths go through confirmDuplicate, which counts catalogue films with the same
 * number and asks before a duplicate is added. download runs the download hook, then the
 * box-office hook when the settings ask for it.
 */
#include "online/SearchAndDownload.h"

#include "app/AppGlobals.h"
#include "app/Failure.h"
#include "app/Settings.h"
#include "app/UserPrompt.h"
#include "db/Lookups.h"
#include "model/Movies.h"
#include "online/ImdbNumberText.h"

TSearchAndDownload::TSearchAndDownload(TDatabase& catalogue, TUserPrompt& prompt, TMovies& movie,
                                       TSearchAndDownloadHooks hooks)
    : m_catalogue(catalogue)
    , m_prompt(prompt)
    , m_movie(movie)
    , m_hooks(std::move(hooks)) {
    if (!m_hooks.searchTitle)
        m_hooks.searchTitle = [](const QString& title, TFilmSearchResultList& results) {
            return RunFilmTitleSearch(title, QString(), results);
        };
}

int TSearchAndDownload::search(const QString& title) {
    // Cleared first; a search that finishes with no results only shows the hint and leaves the
    // list empty.
    m_candidates.clear();
    TFilmSearchResultList found;
    const int result = m_hooks.searchTitle(title.trimmed(), found);
    if (result == TFilmTitleSearch::Finished && found.isEmpty()) {
        m_prompt.hint(QStringLiteral("你所输入片名没有搜索到任何结果！   "));
        return result;
    }
    m_candidates = found;
    return result;
}

std::optional<TFilmLookup> TSearchAndDownload::chooseCandidate(int row) {
    // A row outside the list gives nothing, with no message shown to the user.
    if (row < 0 || row >= m_candidates.size())
        return std::nullopt;
    const TFilmSearchResult& candidate = m_candidates.at(row);
    if (!confirmDuplicate(candidate.IMDBID, candidate.DouBanID))
        return std::nullopt;
    return TFilmLookup{candidate.FilmName, candidate.IMDBID, candidate.DouBanID};
}

std::optional<TFilmLookup> TSearchAndDownload::chooseImdbText(const QString& text) {
    if (text.trimmed().isEmpty()) {
        m_prompt.hint(QStringLiteral("请输入IMDB信息！  "));
        return std::nullopt;
    }
    const QString imdbId = ImdbNumberFromUserText(text);
    if (imdbId.isEmpty()) {
        m_prompt.hint(QStringLiteral("您输入的IMDB信息不正确，请检查！  "));
        return std::nullopt;
    }
    if (!confirmDuplicate(imdbId, QString()))
        return std::nullopt;
    // No title is known from IMDb text, so the caption is "IMDB编号" followed by the number.
    return TFilmLookup{QStringLiteral("IMDB编号") + imdbId, imdbId, QString()};
}

bool TSearchAndDownload::confirmDuplicate(const QString& imdbId, const QString& doubanId) {
    int count = 0;
    const bool counted = RunCommand(m_prompt, QStringLiteral("无法查询资料库中的影片。"), [&] {
        // The IMDb number is preferred and the Douban number is used only without one; with both
        // blank the count stays 0 and no question is asked.
        if (!imdbId.trimmed().isEmpty())
            count = CountFilmsByIMDbID(m_catalogue, imdbId.trimmed());
        else if (!doubanId.trimmed().isEmpty())
            count = CountFilmsByDoubanID(m_catalogue, doubanId.trimmed());
    });
    // A count that could not be run stops the choice, as a "no" would.
    if (!counted)
        return false;
    // One or more films with that number ask the user; answering no cancels the choice.
    return count <= 0 || m_prompt.askYesNo(QStringLiteral("提示"), DuplicateFilmQuestion(count));
}

bool TSearchAndDownload::download(const TFilmLookup& lookup) {
    // A missing download hook counts as a failed download; only result 1 goes on.
    if (!m_hooks.downloadFilm || m_hooks.downloadFilm(m_movie, lookup) != 1)
        return false;
    // Box office is looked up only when the setting is exactly 1, the film has an English title
    // and a hook is set; its outcome does not change the true returned.
    if (ReadDownloadSettings(CfgFilePath()).boxoffice == 1 &&
        !m_movie.Film_info().Title_en.trimmed().isEmpty() && m_hooks.lookUpBoxOffice)
        m_hooks.lookUpBoxOffice(m_movie);
    return true;
}

QString DuplicateFilmQuestion(int count) {
    // For a count of 2 the question begins "该影片在资料库中已经有 2部 收藏！".
    return QStringLiteral("该影片在资料库中已经有 ") + QString::number(count) +
           QStringLiteral("部 收藏！  \r\n\r\n是否确定继续添加？");
}
