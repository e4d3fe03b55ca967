/*
 * Refreshes one stored film's ratings, cover or box-office gross from the network. Each public
 * operation reads the film's row through ReadFilm, waits for a download through the runner or
 * chooser, turns the result into a TFilmUpdateOutcome and writes only the changed columns through
 * WriteFilm. Report hands that outcome to the caller and answers false only for Cancelled, so a
 * loop over films can stop at the first cancel. The box-office path branches: a stored page
 * address is downloaded directly; otherwise a search by English title leads to a direct download,
 * the picker or a yes/no question.
 */
#include "online/FilmUpdates.h"

#include "app/Failure.h"
#include "app/UserPrompt.h"
#include "db/Database.h"
#include "db/Decimal.h"
#include "db/Query.h"
#include "db/QueryHelpers.h"
#include "db/Transaction.h"
#include "model/CoverStore.h"
#include "online/BoxOfficeSearch.h"
#include "online/CoverDownload.h"
#include "online/RatingsDownload.h"

#include <optional>

namespace {

using TOutcome = TFilmUpdateOutcome;

// Sets the caller's outcome, when it asked for one, and gives the operation's
// answer: false only for a cancel.
bool Report(TOutcome* outcome, TOutcome value) {
    // A null outcome is allowed, so callers that only need the boolean can pass none.
    if (outcome)
        *outcome = value;
    return value != TOutcome::Cancelled;
}

// Used only after the runner returned something other than Done: a flow that records a cancel maps
// to Cancelled, any other stop to Failed.
TOutcome StoppedOutcome(const TOnlineFlow& flow) {
    return flow.wasCancelled() ? TOutcome::Cancelled : TOutcome::Failed;
}

struct TStoredFilm {
    QString title;
    TFilmNumbers numbers;
    QString englishTitle;
    QString year;
    QString boxOfficeUrl;
};

// The select's column order fixes the indices below, and the numbers are built from KVXID, IMDBID
// and DOUBANID in that order. Every value is trimmed, so a BOXOFFICEURL of only spaces reads as
// empty and sends the update down the search path.
std::optional<TStoredFilm> ReadFilmRow(TDatabase& db, int filmId) {
    const auto row = ReadSingleRow(db,
                                   QStringLiteral("select TITLE, KVXID, IMDBID, DOUBANID, "
                                                  "TITLE_EN, FILMYEAR, BOXOFFICEURL "
                                                  "from FILM where ID = :ID"),
                                   {{QStringLiteral("ID"), filmId}});
    if (!row)
        return std::nullopt;
    const auto text = [&row](int column) { return row->at(column).toString().trimmed(); };
    return TStoredFilm{text(0), {text(1), text(2), text(3)}, text(4), text(5), text(6)};
}

// The film, or the outcome when there is none to update.
std::optional<TStoredFilm> ReadFilm(TDatabase& db, TUserPrompt& prompt, int filmId,
                                    TOutcome& outcome) {
    std::optional<TStoredFilm> film;
    // RunCommand tells the collector when the read fails, giving Failed; a read that succeeds
    // without a row gives NotFound. When a film is returned, outcome is left as the caller set it.
    if (!RunCommand(prompt, QStringLiteral("无法读取影片资料。"),
                    [&] { film = ReadFilmRow(db, filmId); }))
        outcome = TOutcome::Failed;
    else if (!film)
        outcome = TOutcome::NotFound;
    return film;
}

// Writes the columns (names from this file only) of one film in a transaction
// of its own; a failure is told to the collector.
bool WriteFilm(TDatabase& db, TUserPrompt& prompt, int filmId, const QVariantHash& columns,
               const QString& action) {
    // Each key becomes "KEY = :KEY" after passing through CheckedSqlIdentifier; {BOXOFFICE} gives
    // "update FILM set BOXOFFICE = :BOXOFFICE where ID = :FILM_ID". FILM_ID is added to the same
    // parameters, so no column key may use that name.
    QStringList assignments;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        assignments << CheckedSqlIdentifier(it.key()) + QStringLiteral(" = :") + it.key();
    QVariantHash params = columns;
    params.insert(QStringLiteral("FILM_ID"), filmId);
    return RunCommand(prompt, action, [&] {
        // The commit is reached only after exec has returned, so a failed update is never
        // committed.
        TTransaction transaction(db);
        TQuery(transaction)
            .exec(QStringLiteral("update FILM set ") + assignments.join(QStringLiteral(", ")) +
                      QStringLiteral(" where ID = :FILM_ID"),
                  params);
        transaction.commit();
    });
}

// A rating as the catalogue keeps it: from above 0 up to 10.
bool IsRating(const TDecimal& rating) {
    // unitsAtScale(1) gives the value in tenths, or nothing when it cannot be expressed that way;
    // the accepted range is 1 to 100 tenths, so 0 or 10.1 is rejected and 7.46 counts as 75.
    const auto tenths = rating.unitsAtScale(1);
    return tenths && *tenths > 0 && *tenths <= 100;
}

// Dereferences unitsAtScale(1) without a check, so it may only receive a rating that IsRating has
// accepted.
QVariant Tenths(const TDecimal& rating) {
    return QVariant::fromValue(TDecimal(*rating.unitsAtScale(1), 1));
}

// The IMDb rating, votes and RATINGPICID are always written, because the caller has already
// checked them. RATINGPICID takes the rating at scale 0, so 7.5 gives 8. A Douban rating outside
// the accepted range leaves both Douban columns untouched.
QVariantHash RatingColumns(const TRatings& ratings) {
    QVariantHash columns{
        {QStringLiteral("IMDBRATING"), Tenths(ratings.imdbRating)},
        {QStringLiteral("IMDBVOTES"), ratings.imdbVotes},
        {QStringLiteral("RATINGPICID"), static_cast<int>(*ratings.imdbRating.unitsAtScale(0))},
    };
    if (IsRating(ratings.doubanRating)) {
        columns.insert(QStringLiteral("DOUBANRATING"), Tenths(ratings.doubanRating));
        columns.insert(QStringLiteral("DOUBANVOTES"), ratings.doubanVotes);
    }
    // A service number always has 7 characters; anything else is not one.
    if (ratings.kvxId.size() == 7)
        columns.insert(QStringLiteral("KVXID"), ratings.kvxId);
    return columns;
}

TOutcome StoreGross(TDatabase& db, TUserPrompt& prompt, int filmId, const TBoxOfficeGross& gross,
                    bool withAddress) {
    QVariantHash columns;
    // A gross of 0 or less leaves BOXOFFICE alone. The address is written only when withAddress is
    // set, and an empty column set means no write at all (Unchanged).
    if (gross.amount.units() > 0)
        columns.insert(QStringLiteral("BOXOFFICE"), QVariant::fromValue(gross.amount));
    if (withAddress && !gross.address.isEmpty())
        columns.insert(QStringLiteral("BOXOFFICEURL"), gross.address);
    if (columns.isEmpty())
        return TOutcome::Unchanged;
    return WriteFilm(db, prompt, filmId, columns, QStringLiteral("无法保存影片的票房信息。"))
               ? TOutcome::Updated
               : TOutcome::Failed;
}

TOutcome DownloadGross(TDatabase& db, TUserPrompt& prompt, int filmId, TBoxOfficeChooser& chooser,
                       const QString& address, const QString& title, bool withAddress) {
    // Done stores the downloaded gross and Stopped counts as a cancel; every other runner result
    // becomes Failed.
    TBoxOfficeDownload flow;
    const int result = chooser.run(flow, [&] { flow.start(address, title); });
    if (result == TOnlineFlow::Done)
        return StoreGross(db, prompt, filmId, flow.gross(), withAddress);
    return result == TOnlineFlow::Stopped ? TOutcome::Cancelled : TOutcome::Failed;
}

TOutcome PickGross(TDatabase& db, TUserPrompt& prompt, int filmId, TBoxOfficeChooser& chooser,
                   const QString& englishTitle, const TBoxOfficeSearchResultList& candidates) {
    TBoxOfficeGross gross;
    // A picker closed without a choice is a cancel; a chosen gross is stored together with its
    // page address.
    if (!chooser.pick(englishTitle, candidates, gross))
        return TOutcome::Cancelled;
    return StoreGross(db, prompt, filmId, gross, true);
}

TOutcome SearchGross(TDatabase& db, TUserPrompt& prompt, int filmId, TBoxOfficeChooser& chooser,
                     const TStoredFilm& film) {
    TBoxOfficeSearchResultList candidates;
    // Without an English title there is nothing to search by: the collector
    // may give one in the picker.
    if (!film.englishTitle.isEmpty()) {
        TBoxOfficeSearch search;
        // A stopped search cancels the update and any other non-Done result fails it; only a
        // completed search supplies candidates.
        const int result = chooser.run(search, [&] { search.start(film.englishTitle, film.year); });
        if (result == TOnlineFlow::Stopped)
            return TOutcome::Cancelled;
        if (result != TOnlineFlow::Done)
            return TOutcome::Failed;
        candidates = search.results();
    }
    // A single candidate is downloaded at once and its address stored; two or more go to the
    // picker with the English title for a new search.
    if (candidates.size() == 1)
        return DownloadGross(db, prompt, filmId, chooser, candidates.first().Url,
                             candidates.first().Title, true);
    if (!candidates.isEmpty())
        return PickGross(db, prompt, filmId, chooser, film.englishTitle, candidates);
    const bool again =
        prompt.askYesNo(QStringLiteral("提示"),
                        QStringLiteral("以英文片名：“") + film.englishTitle +
                            QStringLiteral("”在 BOX OFFICE MOJO 网站没有搜索到影片票房记录！\r\n"
                                           "您可以修改英文片名重新搜索，是否现在重新搜索？"),
                        false);
    // The question defaults to No, which leaves the film Unchanged; Yes opens the picker with no
    // candidates.
    if (!again)
        return TOutcome::Unchanged;
    return PickGross(db, prompt, filmId, chooser, film.englishTitle, {});
}

} // namespace

bool UpdateFilmRatings(TDatabase& db, TUserPrompt& prompt, int filmId, TOnlineFlowRunner& runner,
                       TFilmUpdateOutcome* outcome) {
    // NotFound is only a starting value: ReadFilm overwrites it with Failed when the read itself
    // failed.
    TOutcome missing = TOutcome::NotFound;
    const std::optional<TStoredFilm> film = ReadFilm(db, prompt, filmId, missing);
    if (!film)
        return Report(outcome, missing);
    TRatingsDownload flow(prompt);
    if (runner.run(flow, [&] { flow.start(film->numbers, film->title); }) != TOnlineFlow::Done)
        return Report(outcome, StoppedOutcome(flow));
    const TRatings& ratings = flow.ratings();
    // An invalid answer, an IMDb rating outside 0.1–10 or votes of 0 or less leave the row
    // untouched.
    if (!ratings.valid || !IsRating(ratings.imdbRating) || ratings.imdbVotes <= 0)
        return Report(outcome, TOutcome::Unchanged);
    const bool written = WriteFilm(db, prompt, filmId, RatingColumns(ratings),
                                   QStringLiteral("无法保存影片的评分信息。"));
    return Report(outcome, written ? TOutcome::Updated : TOutcome::Failed);
}

bool StoreDownloadedCover(TDatabase& db, TUserPrompt& prompt, int filmId, TOnlineFlowRunner& runner,
                          TFilmUpdateOutcome* outcome) {
    TOutcome missing = TOutcome::NotFound;
    const std::optional<TStoredFilm> film = ReadFilm(db, prompt, filmId, missing);
    if (!film)
        return Report(outcome, missing);
    TCoverDownload flow(prompt);
    if (runner.run(flow, [&] { flow.start(film->numbers, film->title); }) != TOnlineFlow::Done)
        return Report(outcome, StoppedOutcome(flow));
    if (flow.cover().isEmpty())
        return Report(outcome, TOutcome::Unchanged);
    int coverId = 0;
    const bool stored = RunCommand(prompt, QStringLiteral("无法保存影片的封面图片。"),
                                   [&] { coverId = StoreFilmCover(db, filmId, flow.cover()); });
    // Even when RunCommand succeeds, a cover ID of 0 or less counts as Failed.
    return Report(outcome, stored && coverId > 0 ? TOutcome::Updated : TOutcome::Failed);
}

bool UpdateFilmBoxOffice(TDatabase& db, TUserPrompt& prompt, int filmId, TBoxOfficeChooser& chooser,
                         TFilmUpdateOutcome* outcome) {
    TOutcome missing = TOutcome::NotFound;
    const std::optional<TStoredFilm> film = ReadFilm(db, prompt, filmId, missing);
    if (!film)
        return Report(outcome, missing);
    // withAddress is false here because the address came from the row and is already stored.
    if (!film->boxOfficeUrl.isEmpty())
        return Report(outcome, DownloadGross(db, prompt, filmId, chooser, film->boxOfficeUrl,
                                             film->title, false));
    return Report(outcome, SearchGross(db, prompt, filmId, chooser, *film));
}
