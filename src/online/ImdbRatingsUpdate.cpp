#include "online/ImdbRatingsUpdate.h"

#include "app/Failure.h"
#include "db/Database.h"
#include "db/Decimal.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "online/ImdbDatasets.h"

#include <QDebug>

#include <algorithm>
#include <chrono>
#include <future>
#include <limits>
#include <optional>
#include <vector>

namespace {

using TStatus = TImdbRatingsUpdateResult::Status;

// A film's rating columns in the units they are kept in; nullopt for NULL.
struct TRatingValues {
    std::optional<qint64> tenths; // IMDBRATING × 10
    std::optional<qint64> votes;  // IMDBVOTES
    std::optional<qint64> stars;  // RATINGPICID

    bool operator==(const TRatingValues&) const = default;
};

struct TStoredFilm {
    quint32 number = 0; // IMDb number
    int id = 0;
    TRatingValues values;
};

// The catalogue's films with an IMDb number, in number order (several films
// may share one). IMDb's file is in number order too, so a line's films are
// found by walking on from the previous line's; a line out of order is found
// by a binary search instead.
class TCatalogueFilms {
public:
    explicit TCatalogueFilms(std::vector<TStoredFilm> films)
        : m_films(std::move(films)) {
        std::stable_sort(
            m_films.begin(), m_films.end(),
            [](const TStoredFilm& a, const TStoredFilm& b) { return a.number < b.number; });
        m_next = m_films.begin();
    }

    int size() const { return int(m_films.size()); }

    // The films with the number: [first, last).
    std::pair<std::vector<TStoredFilm>::iterator, std::vector<TStoredFilm>::iterator>
    find(quint32 number) {
        const auto before = [](const TStoredFilm& film, quint32 n) { return film.number < n; };
        if (number < m_lastNumber)
            m_next = std::lower_bound(m_films.begin(), m_films.end(), number, before);
        else
            while (m_next != m_films.end() && m_next->number < number)
                ++m_next;
        m_lastNumber = number;
        auto last = m_next;
        while (last != m_films.end() && last->number == number)
            ++last;
        return {m_next, last};
    }

private:
    std::vector<TStoredFilm> m_films;
    std::vector<TStoredFilm>::iterator m_next;
    quint32 m_lastNumber = 0;
};

std::optional<qint64> WholeNumber(const QVariant& value) {
    if (!value.isValid())
        return std::nullopt;
    return value.toLongLong();
}

std::optional<qint64> Tenths(const QVariant& value) {
    if (!value.isValid())
        return std::nullopt;
    return value.value<TDecimal>().unitsAtScale(1);
}

TCatalogueFilms ReadCatalogueFilms(TDatabase& db) {
    std::vector<TStoredFilm> films;
    TTransaction transaction(db, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    // The rating columns come along so that unchanged films cost no write.
    query.open(QStringLiteral("select ID, IMDBID, IMDBRATING, IMDBVOTES, RATINGPICID from FILM "
                              "where IMDBID is not null and IMDBID <> ''"));
    while (query.next()) {
        const quint32 number = CatalogueImdbNumber(query.value(1).toString());
        if (number > 0)
            films.push_back({number,
                             query.value(0).toInt(),
                             {Tenths(query.value(2)), WholeNumber(query.value(3)),
                              WholeNumber(query.value(4))}});
    }
    return TCatalogueFilms(std::move(films));
}

// The values a rating line gives, rounded as the catalogue service's ratings
// are (TDecimal rounds halves away from zero); nullopt when the line has no
// rating above 0 up to 10 or no votes, which changes nothing.
std::optional<TRatingValues> LineValues(const TImdbRating& line) {
    const std::optional<qint64> tenths = line.rating.unitsAtScale(1);
    if (!tenths || *tenths <= 0 || *tenths > 100 || line.votes <= 0 ||
        line.votes > std::numeric_limits<int>::max())
        return std::nullopt;
    return TRatingValues{tenths, line.votes, line.rating.unitsAtScale(0)};
}

// Collects the films to write and writes them a batch per transaction.
class TBatchWriter {
public:
    TBatchWriter(TDatabase& db, int batchSize)
        : m_db(db)
        , m_batchSize(qMax(1, batchSize)) {}

    void add(int filmId, const TRatingValues& values) {
        m_pending.push_back({0, filmId, values});
        if (int(m_pending.size()) >= m_batchSize)
            flush();
    }

    // Drops what is not written yet.
    void drop() { m_pending.clear(); }

    void flush() {
        if (m_pending.empty())
            return;
        TTransaction transaction(m_db);
        TQuery query(transaction);
        query.prepare(QStringLiteral("update FILM set IMDBRATING = :IMDBRATING, "
                                     "IMDBVOTES = :IMDBVOTES, RATINGPICID = :RATINGPICID "
                                     "where ID = :ID"));
        int written = 0;
        for (const TStoredFilm& film : m_pending) {
            query
                .bind(QStringLiteral("IMDBRATING"),
                      QVariant::fromValue(TDecimal(*film.values.tenths, 1)))
                .bind(QStringLiteral("IMDBVOTES"), int(*film.values.votes))
                .bind(QStringLiteral("RATINGPICID"), int(*film.values.stars))
                .bind(QStringLiteral("ID"), film.id);
            // A film deleted meanwhile is simply not there any more.
            written += query.exec() > 0 ? 1 : 0;
        }
        transaction.commit();
        m_written += written;
        m_pending.clear();
    }

    int written() const { return m_written; }

private:
    TDatabase& m_db;
    int m_batchSize;
    std::vector<TStoredFilm> m_pending;
    int m_written = 0;
};

class TRatingsUpdate {
public:
    TRatingsUpdate(TDatabase& db, const QString& path, const TImdbRatingsUpdateOptions& options)
        : m_db(db)
        , m_file(path)
        , m_options(options)
        , m_writer(db, options.batchSize) {}

    TImdbRatingsUpdateResult run() {
        try {
            return update();
        } catch (const std::exception& error) {
            // The batches committed before stay: each holds whole films.
            qWarning().noquote() << "IMDb ratings update:" << FailureDetail(error);
            return failed(QStringLiteral("无法更新影片的评分信息。") + FailureText(error));
        }
    }

private:
    TImdbRatingsUpdateResult update() {
        if (!m_file.open())
            return failed(m_file.error());
        // The catalogue's films are read while the file streams: on a cold
        // catalogue that read takes as long as the whole file. The attachment
        // is used by that thread alone until its films are taken.
        std::future<TCatalogueFilms> films =
            std::async(std::launch::async, [&db = m_db] { return ReadCatalogueFilms(db); });
        const int every = qMax(1, m_options.progressLines);
        int untilReport = every;
        TImdbRating line;
        while (m_file.next(line)) {
            take(films);
            apply(line.number, LineValues(line));
            if (--untilReport == 0) {
                untilReport = every;
                report();
                if (cancelled()) {
                    m_writer.drop();
                    return finished(TStatus::Cancelled);
                }
            }
        }
        take(films, true);
        if (m_file.failed())
            return failed(m_file.error());
        m_writer.flush();
        report();
        return finished(TStatus::Done);
    }

    // Takes the films once they are read (or, with wait, when they are), and
    // then the lines that came before them.
    void take(std::future<TCatalogueFilms>& films, bool wait = false) {
        if (m_catalogue)
            return;
        if (!wait && films.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return;
        m_catalogue.emplace(films.get());
        m_result.filmsWithNumber = m_catalogue->size();
        for (const TEarlyLine& early : m_early)
            apply(early.number, early.values());
        m_early = {};
    }

    void apply(quint32 number, const std::optional<TRatingValues>& values) {
        if (!m_catalogue) {
            m_early.push_back(TEarlyLine::of(number, values));
            return;
        }
        const auto [first, last] = m_catalogue->find(number);
        for (auto film = first; film != last; ++film) {
            ++m_result.filmsMatched;
            if (!values || film->values == *values)
                continue;
            // A second line for the same title compares with what the first set.
            film->values = *values;
            m_writer.add(film->id, *values);
        }
    }

    bool cancelled() const { return m_options.cancel && m_options.cancel->load(); }

    void report() {
        if (m_options.progress)
            m_options.progress({m_file.rowsRead(), m_writer.written(), m_file.share()});
    }

    TImdbRatingsUpdateResult failed(const QString& error) {
        m_writer.drop();
        m_result.error = error;
        return finished(TStatus::Failed);
    }

    TImdbRatingsUpdateResult finished(TStatus status) {
        m_result.status = status;
        m_result.rowsRead = m_file.rowsRead();
        m_result.malformedLines = m_file.malformedLines();
        m_result.filmsUpdated = m_writer.written();
        return m_result;
    }

    TDatabase& m_db;
    TImdbRatingsFile m_file;
    const TImdbRatingsUpdateOptions& m_options;
    TBatchWriter m_writer;
    std::optional<TCatalogueFilms> m_catalogue;
    // Lines read before the films were known, in file order, kept small
    // (a whole file's worth may wait here): a valid line's values fit.
    struct TEarlyLine {
        quint32 number = 0;
        qint32 votes = 0;
        qint16 tenths = 0;
        qint16 stars = 0;
        bool valid = false;

        static TEarlyLine of(quint32 number, const std::optional<TRatingValues>& values) {
            if (!values)
                return {number};
            return {number, qint32(*values->votes), qint16(*values->tenths), qint16(*values->stars),
                    true};
        }
        std::optional<TRatingValues> values() const {
            if (!valid)
                return std::nullopt;
            return TRatingValues{tenths, votes, stars};
        }
    };
    std::vector<TEarlyLine> m_early;
    TImdbRatingsUpdateResult m_result;
};

} // namespace

TImdbRatingsUpdateResult UpdateRatingsFromImdbDatasets(TDatabase& db, const QString& ratingsFile,
                                                       const TImdbRatingsUpdateOptions& options) {
    return TRatingsUpdate(db, ratingsFile, options).run();
}

QString ImdbRatingsUpdateSummary(const TImdbRatingsUpdateResult& result) {
    QString text = QStringLiteral("读取评分 %1 行，有 IMDb 编号的影片 %2 部，找到评分 %3 部，"
                                  "更新 %4 部")
                       .arg(result.rowsRead)
                       .arg(result.filmsWithNumber)
                       .arg(result.filmsMatched)
                       .arg(result.filmsUpdated);
    if (result.malformedLines > 0)
        text += QStringLiteral("，跳过无法识别的行 %1 行").arg(result.malformedLines);
    return text + QStringLiteral("。");
}
