#pragma once

#include "acquire/TitleBatchLine.h"
#include "model/MovieSave.h"
#include "online/FilmPicker.h"
#include "online/FilmSource.h"
#include "online/FilmTitleSearch.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class TDatabase;
class TMovies;
class TUserPrompt;

// The online steps of a batch, bound by whoever runs it. searchTitle: 1
// finished, anything else cancelled. downloadFilm: 1 obtained, 2 cancelled,
// anything else failed. pickFilm: std::nullopt when the collector cancelled.
struct TTitleBatchHooks {
    TTitleSearchRunner searchTitle;
    std::function<int(TMovies& movie, const TFilmLookup& lookup)> downloadFilm;
    std::function<std::optional<TFilmPickerChoice>(const QString& line,
                                                   const TFilmSearchResultList& candidates)>
        pickFilm;
    std::function<void(TMovies& movie)> lookUpBoxOffice;
};

struct TTitleBatchSettings {
    int boxOffice = 1;       // "DownLoadFilmInfo"/"Boxoffice"
    int defaultSaveMode = 1; // "Options"/"DefaultFilmSaveType"
};

// Adds the films of a typed list, one line each, without the property editor.
//
// First pass, in list order: an IMDb address is downloaded by its number
// (skipped when the catalogue holds that number already); a title is
// searched, and one candidate is downloaded while several make the line wait.
// Second pass: each waiting line is searched again and its candidates go to
// the picker. Every film obtained gets the box-office step and is saved as a
// new film at once, so whatever ends the run early keeps what was saved.
//
// A cancelled search or download ends its pass (the waiting lines are still
// offered after the first pass); stop() ends the whole run before the next
// line. Every line not added and not already catalogued is handed back in
// the list's order, so the collector can correct it and start again.
class TTitleBatchRun : public QObject {
    Q_OBJECT

public:
    enum TOutcome {
        Completed,
        Cancelled,  // a search or download was cancelled, or stop()
        SaveFailed, // the catalogue refused a film (failure() says why)
        Empty,      // the list holds no line
        Refused,    // a run is under way
    };

    TTitleBatchRun(TDatabase& catalogue, TUserPrompt& prompt, TTitleBatchSettings settings,
                   TTitleBatchHooks hooks, TSaveOptions saveOptions);

    // Runs on the calling thread; the hooks' windows keep the program
    // responsive meanwhile.
    TOutcome run(const QString& listText);
    void stop() { m_stopRequested = true; }
    bool isRunning() const { return m_running; }

    const QStringList& addedTitles() const { return m_addedTitles; }
    const QList<int>& addedFilmIds() const { return m_addedIds; }
    // The lines that waited for the second pass, in list order.
    QStringList waiting() const;
    // The lines handed back (trimmed), in list order.
    QStringList putBack() const;
    const QString& failure() const { return m_failure; }

signals:
    // pass 1 or 2; position counts from 1 up to count within the pass.
    void lineStarted(int pass, int position, int count, const QString& line);
    void filmSaved(const QString& title, int filmId);

private:
    enum class TState { Open, Added, Catalogued };
    enum class TStep { Next, EndPass, Fail };
    struct TEntry {
        TTitleBatchLine line;
        TState state = TState::Open;
        bool waiting = false;
    };

    TOutcome runPasses();
    TStep firstPass(TEntry& entry);
    TStep secondPass(TEntry& entry);
    TStep addFilm(TEntry& entry, const TFilmLookup& lookup);

    TDatabase& m_catalogue;
    TUserPrompt& m_prompt;
    TTitleBatchSettings m_settings;
    TTitleBatchHooks m_hooks;
    TSaveOptions m_saveOptions;
    bool m_running = false;
    bool m_stopRequested = false;
    QList<TEntry> m_entries; // the non-blank lines
    QStringList m_addedTitles;
    QList<int> m_addedIds;
    QString m_failure;
};

// The message after a run: "没有影片被添加！", or the added titles under
// "以下影片被成功添加入资料库：", one per CR LF line.
QString TitleBatchSummary(const QStringList& addedTitles);
