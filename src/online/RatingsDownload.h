#pragma once

#include "db/Decimal.h"
#include "online/Attempts.h"
#include "online/FilmNumbers.h"
#include "online/OnlineFlow.h"

class TUserPrompt;
struct TFetchResult;

// A film's ratings as the catalogue service's custom document gives them.
struct TRatings {
    bool valid = false;
    TDecimal imdbRating; // as sent; 0 when unreadable
    int imdbVotes = 0;
    QString kvxId;
    TDecimal doubanRating;
    int doubanVotes = 0;
};

// Downloads a film's ratings and vote counts from the catalogue service
// (custom.asp). Result 1: ratings() holds them. Result 2: cancelled, or the
// service had nothing or refused; the user was told why ("错误" message)
// unless they cancelled.
class TRatingsDownload : public TOnlineFlow {
    Q_OBJECT

public:
    TRatingsDownload(TUserPrompt& prompt, QObject* parent = nullptr);

    // Caption "正在下载《title》评分信息"; the settings file gives the attempts.
    void start(const TFilmNumbers& numbers, const QString& title);
    const TRatings& ratings() const { return m_ratings; }

protected:
    void clearOutput() override { m_ratings = {}; }

private:
    void request();
    void onAnswer(const TFetchResult& answer);
    void fail(const QString& message);

    TUserPrompt& m_prompt;
    TAttempts m_attempts;
    QString m_url;
    TRatings m_ratings;
};

// The same without a window: waits in an event loop; ratings is filled on result 1.
int RunRatingsDownload(TUserPrompt& prompt, const TFilmNumbers& numbers, const QString& title,
                       TRatings& ratings);
