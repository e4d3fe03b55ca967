/*
 * Looks a film up on Wikidata in up to four asynchronous stages. It searches for the film's item
 * by IMDb number and then by Douban number, downloads the item, fetches the labels of its
 * directors and first actors, and then the labels of its genres and countries. Each stage builds
 * its address, sends it through an HTTP worker, and comes back through onAnswer to that stage's
 * reader. A failed request is retried within the stage's attempts, and each look-up allows a
 * single rate-limit pause. Losing a label stage still delivers what the item gave, but losing the
 * search or the item ends the look-up; every path ends in finish, which emits m_film.
 */
#include "online/WikidataFilmSource.h"

#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "db/Lookups.h"
#include "online/CatalogueEnglishNames.h"
#include "online/FetchResult.h"
#include "online/HttpGetApiThread.h"
#include "online/StageLog.h"
#include "online/WikidataRequests.h"

#include <QHash>

#include <algorithm>

namespace {

using B = TStageLog::Brackets;
// ask indexes these logs by TStage, so their order must stay Search, Item, People, Names.
const TStageLog SearchLog{QStringLiteral("开始查找影片的Wikidata条目"), B::FullWidth};
const TStageLog ItemLog{QStringLiteral("开始下载影片的Wikidata资料"), B::FullWidth};
const TStageLog PeopleLog{QStringLiteral("开始下载导演和演员的名字"), B::FullWidth};
const TStageLog NamesLog{QStringLiteral("开始下载影片类型和国家的名字"), B::FullWidth};

// After the reason a lost request of names is logged with.
const QString PeopleLeftOut = QStringLiteral("，不取导演和演员");
const QString NamesLeftOut = QStringLiteral("，不取影片类型和国家");

// The longest pause a "too many requests" answer may impose on a download.
constexpr int MaxRateLimitWaitSeconds = 10;
// The pause when such an answer does not say how long.
constexpr int DefaultRateLimitWaitSeconds = 1;

// Wikidata names a genre as a kind of film ("science fiction film"); the
// catalogue's genres carry the names IMDb gives them ("Sci-Fi").
QString ImdbGenreName(const QString& label) {
    // Keys are the lowered label with " film" removed. Only names that capitalising the first
    // letter would not give are listed.
    static const QHash<QString, QString> differing = {
        {QStringLiteral("science fiction"), QStringLiteral("Sci-Fi")},
        {QStringLiteral("biographical"), QStringLiteral("Biography")},
        {QStringLiteral("animated"), QStringLiteral("Animation")},
        {QStringLiteral("historical"), QStringLiteral("History")},
        {QStringLiteral("sports"), QStringLiteral("Sport")},
        {QStringLiteral("romantic"), QStringLiteral("Romance")},
        {QStringLiteral("film noir"), QStringLiteral("Film-Noir")},
        {QStringLiteral("children's"), QStringLiteral("Children")},
        {QStringLiteral("lgbt-related"), QStringLiteral("LGBT")},
    };
    QString name = label.trimmed().toLower();
    // "Science Fiction Film" becomes "science fiction" and then "Sci-Fi"; "drama film" becomes
    // "drama" and then "Drama".
    if (name.endsWith(QStringLiteral(" film")))
        name.chop(5);
    if (const auto other = differing.constFind(name); other != differing.cend())
        return *other;
    // An empty label stays empty, and named then looks up no catalogue row for it.
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

// Wikidata's name of a country where the catalogue's differs.
QString CatalogueCountryName(const QString& label) {
    static const QHash<QString, QString> differing = {
        {QStringLiteral("United States of America"), QStringLiteral("United States")},
        {QStringLiteral("People's Republic of China"), QStringLiteral("China")},
        {QStringLiteral("Kingdom of the Netherlands"), QStringLiteral("Netherlands")},
    };
    // Any label that is not listed passes through unchanged.
    return differing.value(label, label);
}

// The digits after a prefix ("tt1375666" → "1375666"); empty for anything else.
QString NumberAfter(const QString& text, QStringView prefix) {
    // The prefix is matched case-insensitively, so "TT1375666" works too; with an empty prefix the
    // whole text must be digits.
    if (!text.startsWith(prefix, Qt::CaseInsensitive))
        return {};
    const QString digits = text.mid(prefix.size());
    // The prefix alone, or anything that is not a digit after it, gives an empty result.
    const bool allDigits = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(),
                                                            [](QChar c) { return c.isDigit(); });
    return allDigits ? digits : QString();
}

// Covers are kept as JPEG; Commons scales a picture in its own format.
bool IsJpegName(const QString& fileName) {
    return fileName.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive) ||
           fileName.endsWith(QStringLiteral(".jpeg"), Qt::CaseInsensitive);
}

// Keeps the first occurrence of each ID in order and stops adding at limit. For example, [a, b, a,
// c] with limit 2 gives [a, b].
QStringList Distinct(const QStringList& ids, int limit) {
    QStringList distinct;
    for (const QString& id : ids)
        if (!distinct.contains(id) && distinct.size() < limit)
            distinct << id;
    return distinct;
}

} // namespace

TWikidataFilmSource::TWikidataFilmSource(TDatabase& catalogue, QObject* parent)
    : TFilmSource(parent)
    , m_catalogue(catalogue) {
    // Single shot: a rate-limit pause resumes one request once.
    m_wait.setSingleShot(true);
}

TFilmFields TWikidataFilmSource::declaredFields() const {
    return {TFilmField::IMDBID,    TFilmField::DouBanID, TFilmField::Title_cn,
            TFilmField::Title_en,  TFilmField::FilmYear, TFilmField::ReleaseDate,
            TFilmField::Runtime,   TFilmField::Genres,   TFilmField::Countries,
            TFilmField::Directors, TFilmField::Actors,   TFilmField::Cover};
}

void TWikidataFilmSource::cancel() {
    m_wait.stop();
    // Drops the pending pause and its stage lambda. lookUp calls cancel first, so a new look-up
    // does not inherit the timer from an old one.
    m_wait.disconnect(this);
    TFilmSource::cancel();
}

void TWikidataFilmSource::lookUp(const TFilmLookup& lookup) {
    cancel();
    // Settings are read again for each look-up, so a change to the configuration file applies to
    // the next film.
    const TWikidataSettings sites = ReadWikidataSettings(CfgFilePath());
    m_apiBase = sites.apiBase;
    m_commonsBase = sites.commonsBase;
    const TDownloadSettings download = ReadDownloadSettings(CfgFilePath());
    // A negative actors count becomes 0, which later keeps no actors.
    m_actorsCount = std::max(0, download.actorsCount);
    // Every stage starts with the configured number of download attempts.
    m_attempts.fill(TAttempts(download.downloadCount));
    m_waitedForRateLimit = false;
    m_film = {};
    m_item = {};
    m_itemId.clear();
    m_peopleIds.clear();
    m_nameIds.clear();
    m_searches.clear();
    // The IMDb search is queued before the Douban search. With neither number, askNextSearch
    // finishes as NotFound at once.
    if (!lookup.imdbId.isEmpty())
        m_searches.append({WikidataImdbProperty, QStringLiteral("tt") + lookup.imdbId});
    if (!lookup.doubanId.isEmpty())
        m_searches.append({WikidataDoubanProperty, lookup.doubanId});
    askNextSearch();
}

void TWikidataFilmSource::askNextSearch() {
    if (m_searches.isEmpty()) {
        finish(TSourceOutcome::NotFound, QStringLiteral("没有该影片的条目"));
        return;
    }
    m_search = m_searches.takeFirst();
    // The attempts are reset for each search, so the Douban search gets a full budget even after
    // the IMDb one used its own.
    attempts(TStage::Search).reset();
    ask(TStage::Search);
}

QString TWikidataFilmSource::address(TStage stage) const {
    switch (stage) {
    case TStage::Search:
        // first is the Wikidata property to search, second is the value it must hold.
        return WikidataSearchAddress(m_apiBase, m_search.first, m_search.second);
    case TStage::Item:
        return WikidataItemAddress(m_apiBase, m_itemId);
    case TStage::People:
        return WikidataLabelsAddress(m_apiBase, m_peopleIds, true);
    case TStage::Names:
        break;
    }
    // Names, and any value outside the enum, ends up here.
    return WikidataLabelsAddress(m_apiBase, m_nameIds, false);
}

void TWikidataFilmSource::ask(TStage stage) {
    static const std::array<const TStageLog*, 4> logs{&SearchLog, &ItemLog, &PeopleLog, &NamesLog};
    emit logLine(logs[size_t(stage)]->line(attempts(stage).begin()));
    // The stage is captured with the job, so one handler serves all four stages.
    auto* job = new THttpGetApiThread(this, address(stage));
    connect(job, &THttpJob::finished, this,
            [this, stage](const TFetchResult& result) { onAnswer(stage, result); });
}

void TWikidataFilmSource::onAnswer(TStage stage, const TFetchResult& result) {
    if (!result.ok()) {
        onFailure(stage, result);
        return;
    }
    switch (stage) {
    case TStage::Search:
        onSearch(result.text);
        return;
    case TStage::Item:
        onItem(result.text);
        return;
    case TStage::People:
        onPeople(result.text);
        return;
    case TStage::Names:
        onNames(result.text);
        return;
    }
}

void TWikidataFilmSource::onFailure(TStage stage, const TFetchResult& result) {
    // The film's own item is the download; the names of what it links to
    // only add to it, so losing them still delivers the rest.
    const auto giveUp = [this, stage](TSourceOutcome outcome, const QString& reason) {
        // Only the search and the item can end the look-up. A failed People stage still moves on
        // to Names, and a failed Names stage delivers what was gathered.
        if (stage == TStage::Search || stage == TStage::Item) {
            finish(outcome, reason);
            return;
        }
        emit logLine(name() + QStringLiteral("：") + reason +
                     (stage == TStage::People ? PeopleLeftOut : NamesLeftOut));
        if (stage == TStage::People)
            askNames();
        else
            finish(TSourceOutcome::Delivered);
    };
    // 401 and 403 give up without a retry. A first 429 pauses and asks the same stage again; a
    // second 429 in the same look-up gives up.
    switch (result.httpStatus) {
    case 401:
        giveUp(TSourceOutcome::Unconfigured, QStringLiteral("服务器拒绝了请求（HTTP 401）"));
        return;
    case 403:
        giveUp(TSourceOutcome::Blocked, QStringLiteral("服务器拒绝了本程序的请求（HTTP 403）"));
        return;
    case 429:
        if (m_waitedForRateLimit) {
            giveUp(TSourceOutcome::Unreachable, QStringLiteral("请求过于频繁（HTTP 429）"));
            return;
        }
        waitThenAsk(stage, result.retryAfterSeconds);
        return;
    default:
        break;
    }
    // Other failures are retried while the stage has attempts left. After that the look-up gives
    // up as Unreachable with the answer's text, or a fixed text when the answer is empty.
    if (attempts(stage).canRetry()) {
        ask(stage);
        return;
    }
    const QString error = result.text.isEmpty() ? QStringLiteral("回应为空") : result.text;
    giveUp(TSourceOutcome::Unreachable,
           SourceOutcomeText(TSourceOutcome::Unreachable) + QStringLiteral("（") + error + u'）');
}

void TWikidataFilmSource::waitThenAsk(TStage stage, int retryAfterSeconds) {
    m_waitedForRateLimit = true;
    // A negative retryAfterSeconds means the answer named no pause, so 1 second is used. Otherwise
    // the pause is capped at 10, so 30 gives 10 and 0 retries at once.
    const int seconds = retryAfterSeconds < 0
                            ? DefaultRateLimitWaitSeconds
                            : std::min(retryAfterSeconds, MaxRateLimitWaitSeconds);
    emit logLine(name() + QStringLiteral("：请求过于频繁，%1秒后再试").arg(seconds));
    // Removes any earlier stage lambda so that only this stage is asked when the timer fires.
    m_wait.disconnect(this);
    connect(&m_wait, &QTimer::timeout, this, [this, stage] { ask(stage); });
    m_wait.start(seconds * 1000);
}

void TWikidataFilmSource::onSearch(const QString& text) {
    const TWikidataSearch search = ReadWikidataSearch(text);
    // An answer that is not a search result, or a blocked page, ends the look-up with the reader's
    // reason.
    if (search.status != TPageReadStatus::Read) {
        finish(SourceOutcomeOf(search.status), NotReadReason(search.status, search.message));
        return;
    }
    // No hit moves on to the next queued search, from the IMDb number to the Douban number.
    if (search.ids.isEmpty()) {
        askNextSearch();
        return;
    }
    // Only the first hit is used.
    m_itemId = search.ids.first();
    ask(TStage::Item);
}

void TWikidataFilmSource::onItem(const QString& text) {
    // Kept in a member because onPeople and onNames read the item's ID lists.
    m_item = ReadWikidataItem(text);
    if (m_item.status != TPageReadStatus::Read) {
        finish(SourceOutcomeOf(m_item.status), NotReadReason(m_item.status, m_item.message));
        return;
    }
    TFilmInfo& info = m_film.info;
    info.Title_cn = m_item.label_cn;
    info.Title_en = m_item.label_en;
    info.FilmYear = m_item.year;
    info.ReleaseDate = m_item.releaseDate;
    // A runtime of 0 or less leaves the field empty; 148 becomes "148 min".
    if (m_item.runtime > 0)
        info.Runtime = QString::number(m_item.runtime) + QStringLiteral(" min");
    info.IMDBID = NumberAfter(m_item.imdbId, u"tt");
    info.DouBanID = NumberAfter(m_item.doubanId, u"");
    // The poster is checked before the general image, and the first JPEG wins. If neither is a
    // JPEG, the film has no cover address.
    for (const QString& file : {m_item.poster, m_item.image})
        if (IsJpegName(file)) {
            m_film.coverAddress = CommonsPictureAddress(m_commonsBase, file);
            break;
        }
    // Directors come first, then the first m_actorsCount cast members, with duplicates removed and
    // the list capped at WikidataLabelsLimit. Someone who both directs and acts is asked for once.
    m_peopleIds =
        Distinct(m_item.directors + m_item.cast.mid(0, m_actorsCount), WikidataLabelsLimit);
    m_nameIds = Distinct(m_item.genres + m_item.countries, WikidataLabelsLimit);
    // With no people to name, the People stage is skipped.
    if (m_peopleIds.isEmpty())
        askNames();
    else
        ask(TStage::People);
}

void TWikidataFilmSource::onPeople(const QString& text) {
    const TWikidataLabels labels = ReadWikidataLabels(text);
    // An unreadable labels answer costs only the people. The reason is logged and the genres and
    // countries are still asked.
    if (labels.status != TPageReadStatus::Read) {
        emit logLine(name() + QStringLiteral("：") + NotReadReason(labels.status, labels.message) +
                     PeopleLeftOut);
        askNames();
        return;
    }
    // Follows the item's order, not the answer's. An ID without labels, or with both names empty,
    // is skipped.
    const auto persons = [&](const QStringList& ids) {
        TPersonList list;
        for (const QString& id : ids) {
            const auto item = labels.items.constFind(id);
            if (item == labels.items.cend() ||
                (item->label_cn.isEmpty() && item->label_en.isEmpty()))
                continue;
            TPerson person;
            // ID 0 with Downloaded set: no catalogue row is assigned to the person here.
            person.ID = 0;
            person.Downloaded = true;
            person.IMDBID = NumberAfter(item->imdbId, u"nm");
            person.Name_en = item->label_en;
            person.Name_cn = item->label_cn;
            // Wikidata may lack the Chinese name the catalogue already has.
            if (person.Name_cn.isEmpty() && !person.IMDBID.isEmpty())
                person.Name_cn = GetPersonNameByIMDbID(m_catalogue, person.IMDBID);
            list << person;
        }
        return list;
    };
    m_film.directors = persons(m_item.directors);
    // Uses the same slice of the cast as when m_peopleIds was built, so the actors match the
    // labels that were asked for.
    m_film.actors = persons(m_item.cast.mid(0, m_actorsCount));
    askNames();
}

void TWikidataFilmSource::askNames() {
    // With no genres or countries to name, the film is delivered as it stands.
    if (m_nameIds.isEmpty())
        finish(TSourceOutcome::Delivered);
    else
        ask(TStage::Names);
}

void TWikidataFilmSource::onNames(const QString& text) {
    const TWikidataLabels labels = ReadWikidataLabels(text);
    if (labels.status != TPageReadStatus::Read) {
        emit logLine(name() + QStringLiteral("：") + NotReadReason(labels.status, labels.message) +
                     NamesLeftOut);
        finish(TSourceOutcome::Delivered);
        return;
    }
    const TCatalogueEnglishNames names(m_catalogue);
    // A row of the catalogue's table when its English name matches; else
    // Wikidata's own names (ID 0), Chinese first.
    struct TNamed {
        int id = 0;
        QString english, chinese;
    };
    const auto named = [&](const TWikidataItem& item, const QString& table,
                           const QString& english) {
        // An empty English name or an unmatched one gives 0, which means no catalogue row.
        const int id = english.isEmpty() ? 0 : names.idByEnglishName(table, english).toInt();
        if (id != 0)
            return TNamed{id, english, names.nameByEnglishName(table, english)};
        // Without a row, Wikidata's labels are used, and the English label stands in when the
        // Chinese one is missing.
        return TNamed{0, item.label_en, item.label_cn.isEmpty() ? item.label_en : item.label_cn};
    };
    QStringList genreNames, countryNames;
    for (const QString& id : m_item.genres) {
        const auto item = labels.items.constFind(id);
        if (item == labels.items.cend())
            continue;
        const TNamed genre =
            named(*item, QStringLiteral("DICT_GENRE"), ImdbGenreName(item->label_en));
        // Skips a genre with no Chinese name, and one whose Chinese name is already listed, as
        // when two Wikidata genres map to the same row.
        if (genre.chinese.isEmpty() || genreNames.contains(genre.chinese))
            continue;
        genreNames << genre.chinese;
        m_film.genres << TGenre{genre.id, genre.english, genre.chinese};
    }
    for (const QString& id : m_item.countries) {
        const auto item = labels.items.constFind(id);
        if (item == labels.items.cend())
            continue;
        const TNamed country =
            named(*item, QStringLiteral("DICT_COUNTRY"), CatalogueCountryName(item->label_en));
        if (country.chinese.isEmpty() || countryNames.contains(country.chinese))
            continue;
        countryNames << country.chinese;
        m_film.countries << TCountry{country.id, country.english, country.chinese};
    }
    // Genre and Country hold the kept Chinese names, joined by spaces.
    m_film.info.Genre = genreNames.join(u' ');
    m_film.info.Country = countryNames.join(u' ');
    finish(TSourceOutcome::Delivered);
}

void TWikidataFilmSource::finish(TSourceOutcome outcome, const QString& reason) {
    m_film.outcome = outcome;
    // The flow logs the outcome with this reason, once.
    if (!reason.isEmpty())
        m_film.message = reason;
    // fields is worked out from the gathered film and this source's declared fields.
    m_film.fields = NonEmptyFields(m_film, declaredFields());
    emit lookedUp(m_film);
}
