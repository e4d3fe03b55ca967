/*
 * Adds films from typed lines in two passes. The first pass saves addresses whose IMDb number is
 * not catalogued, and titles whose search gives one result. It marks titles with several results
 * as waiting. The second pass searches each waiting line again and lets the collector pick. Every
 * save goes through addFilm: download, optional box office, then Save. lineStarted and filmSaved
 * report progress, and waiting and putBack tell what is left.
 */
#include "acquire/TitleBatchRun.h"

#include "app/UserPrompt.h"
#include "db/DbError.h"
#include "db/Lookups.h"
#include "model/Movies.h"

TTitleBatchRun::TTitleBatchRun(TDatabase& catalogue, TUserPrompt& prompt,
                               TTitleBatchSettings settings, TTitleBatchHooks hooks,
                               TSaveOptions saveOptions)
    : m_catalogue(catalogue)
    , m_prompt(prompt)
    , m_settings(settings)
    , m_hooks(std::move(hooks))
    , m_saveOptions(std::move(saveOptions)) {}

TTitleBatchRun::TOutcome TTitleBatchRun::run(const QString& listText) {
    // The lists are cleared only after this check, so a refused call keeps the previous run's
    // results.
    if (m_running)
        return Refused;
    m_entries.clear();
    m_addedTitles.clear();
    m_addedIds.clear();
    m_failure.clear();
    m_stopRequested = false;
    for (const QString& text : TitleBatchLines(listText)) {
        const TTitleBatchLine line = ParseTitleBatchLine(text);
        if (line.kind != TTitleBatchLine::Empty)
            m_entries.append(TEntry{line});
    }
    // A list of blank lines returns Empty and never marks the run as running.
    if (m_entries.isEmpty())
        return Empty;
    m_running = true;
    TOutcome outcome = Completed;
    // m_running is reset even when runPasses throws, and the exception is passed on.
    try {
        outcome = runPasses();
    } catch (...) {
        m_running = false;
        throw;
    }
    m_running = false;
    return outcome;
}

TTitleBatchRun::TOutcome TTitleBatchRun::runPasses() {
    TOutcome outcome = Completed;
    const int count = int(m_entries.size());
    for (int i = 0; i < count && !m_stopRequested; ++i) {
        emit lineStarted(1, i + 1, count, m_entries[i].line.text);
        const TStep step = firstPass(m_entries[i]);
        // A failed save ends both passes at once.
        if (step == TStep::Fail)
            return SaveFailed;
        // Cancelling the first pass still runs the second pass for the lines already marked
        // waiting.
        if (step == TStep::EndPass) {
            outcome = Cancelled;
            break;
        }
    }
    // The pointers stay valid because m_entries is not resized while the passes run.
    QList<TEntry*> waiting;
    for (TEntry& entry : m_entries)
        if (entry.waiting)
            waiting << &entry;
    for (int i = 0; i < waiting.size() && !m_stopRequested; ++i) {
        emit lineStarted(2, i + 1, int(waiting.size()), waiting[i]->line.text);
        const TStep step = secondPass(*waiting[i]);
        if (step == TStep::Fail)
            return SaveFailed;
        if (step == TStep::EndPass)
            return Cancelled;
    }
    // A stop requested during either pass is reported as Cancelled.
    return m_stopRequested ? Cancelled : outcome;
}

TTitleBatchRun::TStep TTitleBatchRun::firstPass(TEntry& entry) {
    const TTitleBatchLine& line = entry.line;
    if (line.kind == TTitleBatchLine::Address) {
        // An address without a seven-digit number is skipped without changing its state.
        if (line.imdbId.isEmpty())
            return TStep::Next;
        if (CountFilmsByIMDbID(m_catalogue, line.imdbId) > 0) {
            entry.state = TState::Catalogued;
            return TStep::Next;
        }
        // The lookup's title is a fixed label followed by the number; it only shows when the
        // downloaded record has no title or the save fails.
        return addFilm(entry, {QStringLiteral("IMDB编号") + line.imdbId, line.imdbId, QString()});
    }
    TFilmSearchResultList results;
    // A search that fails or is cancelled ends the first pass.
    if (!m_hooks.searchTitle || m_hooks.searchTitle(line.text, results) != 1)
        return TStep::EndPass;
    if (results.size() == 1) {
        const TFilmSearchResult& found = results.first();
        return addFilm(entry, {found.FilmName, found.IMDBID, found.DouBanID});
    }
    // A title with no result is neither saved nor waiting.
    entry.waiting = results.size() > 1;
    return TStep::Next;
}

// A repeated search that no longer offers a choice (cancelled, one result,
// none) leaves the line to the collector.
TTitleBatchRun::TStep TTitleBatchRun::secondPass(TEntry& entry) {
    TFilmSearchResultList results;
    if (!m_hooks.searchTitle || m_hooks.searchTitle(entry.line.text, results) != 1 ||
        results.size() <= 1 || !m_hooks.pickFilm)
        return TStep::Next;
    const std::optional<TFilmPickerChoice> choice = m_hooks.pickFilm(entry.line.text, results);
    if (!choice)
        return TStep::Next;
    return addFilm(entry, {choice->filmName, choice->imdbId, choice->doubanId});
}

TTitleBatchRun::TStep TTitleBatchRun::addFilm(TEntry& entry, const TFilmLookup& lookup) {
    TMovies movie(m_settings.defaultSaveMode);
    const int downloaded = m_hooks.downloadFilm ? m_hooks.downloadFilm(movie, lookup) : 0;
    // A download result of 2 ends the current pass; any other value but 1 skips just this line.
    if (downloaded == 2)
        return TStep::EndPass;
    if (downloaded != 1)
        return TStep::Next;
    // Box-office values are cleared first, so only the lookup can set them.
    movie.SetFilm_Boxoffice(TDecimal());
    movie.SetFilm_BoxOfficeURL(QString());
    if (m_settings.boxOffice == 1 && m_hooks.lookUpBoxOffice)
        m_hooks.lookUpBoxOffice(movie);
    try {
        const int filmId = Save(m_catalogue, movie, SaveNewFilm, 0, m_saveOptions);
        // The saved record's own title is preferred; the lookup's title is used only when it is
        // empty.
        const QString title =
            movie.Film_info().Title.isEmpty() ? lookup.title : movie.Film_info().Title;
        entry.state = TState::Added;
        m_addedTitles << title;
        m_addedIds << filmId;
        emit filmSaved(title, filmId);
    } catch (const TDbError& e) {
        // The engine's text is kept for failure(), while the collector is told the lookup's title.
        m_failure = e.message();
        m_prompt.error(QStringLiteral("影片《%1》保存失败。").arg(lookup.title));
        return TStep::Fail;
    }
    return TStep::Next;
}

QStringList TTitleBatchRun::waiting() const {
    QStringList lines;
    for (const TEntry& entry : m_entries)
        if (entry.waiting)
            lines << entry.line.text;
    return lines;
}

// Lines whose state is still Open: neither found in the catalogue nor added.
QStringList TTitleBatchRun::putBack() const {
    QStringList lines;
    for (const TEntry& entry : m_entries)
        if (entry.state == TState::Open)
            lines << entry.line.text;
    return lines;
}

// With no titles a fixed message is returned; otherwise a heading and one title per CR LF line.
QString TitleBatchSummary(const QStringList& addedTitles) {
    if (addedTitles.isEmpty())
        return QStringLiteral("没有影片被添加！");
    QString text = QStringLiteral("以下影片被成功添加入资料库：\r\n\r\n");
    for (const QString& title : addedTitles)
        text += title + QStringLiteral("\r\n");
    return text;
}
