#pragma once

#include "db/Decimal.h"
#include "online/Attempts.h"
#include "online/OnlineFlow.h"

struct TFetchResult;

// A film's box-office gross and the Box Office Mojo page it was read from.
struct TBoxOfficeGross {
    TDecimal amount; // whole dollars; 0 when the page lists no lifetime gross
    QString address;
};

// Reads a film's lifetime gross from its Box Office Mojo page. Result 1:
// gross() holds it. Result 2: cancelled (amount and address cleared).
// Result 3: no usable page after the retries (nothing is shown to the user).
class TBoxOfficeDownload : public TOnlineFlow {
    Q_OBJECT

public:
    explicit TBoxOfficeDownload(QObject* parent = nullptr);

    // Caption "正在下载《title》票房信息"; the settings file gives the attempts.
    void start(const QString& address, const QString& title);
    const TBoxOfficeGross& gross() const { return m_gross; }

protected:
    void clearOutput() override { m_gross = {}; }

private:
    void request();
    void onAnswer(const TFetchResult& answer);

    TAttempts m_attempts;
    QString m_url;
    TBoxOfficeGross m_gross;
};

// The same without a window: waits in an event loop; gross is filled on result 1.
int RunBoxOfficeDownload(const QString& address, const QString& title, TBoxOfficeGross& gross);
