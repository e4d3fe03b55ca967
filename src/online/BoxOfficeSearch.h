#pragma once

#include "online/Attempts.h"
#include "online/BoxOfficeSearchResult.h"
#include "online/OnlineFlow.h"

struct TFetchResult;

// Searches Box Office Mojo for an English title. Result 1: results() holds the
// films found (possibly none), only those released in the year when a year
// was given and any was. Result 2: cancelled. Result 3: no usable page after
// the retries (nothing is shown to the user).
class TBoxOfficeSearch : public TOnlineFlow {
    Q_OBJECT

public:
    explicit TBoxOfficeSearch(QObject* parent = nullptr);

    // Caption "正在搜索票房信息：“title”"; the settings file gives the site and
    // the attempts. year may be empty.
    void start(const QString& englishTitle, const QString& year);
    const TBoxOfficeSearchResultList& results() const { return m_results; }

protected:
    void clearOutput() override { m_results.clear(); }

private:
    void request();
    void onAnswer(const TFetchResult& answer);

    TAttempts m_attempts;
    QString m_site;
    QString m_url;
    QString m_year;
    TBoxOfficeSearchResultList m_results;
};

// The same without a window: waits in an event loop; results is filled on result 1.
int RunBoxOfficeSearch(const QString& englishTitle, const QString& year,
                       TBoxOfficeSearchResultList& results);
