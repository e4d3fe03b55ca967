#pragma once

#include "online/Attempts.h"
#include "online/FilmNumbers.h"
#include "online/OnlineFlow.h"

#include <QByteArray>

class TUserPrompt;
struct TFetchResult;

// Downloads a film's cover through the catalogue service: the custom document
// (custom.asp) names the picture's address, then the picture is fetched. Each
// of the two requests has its own attempt counter. Result 1: cover() holds
// the JPEG. Result 2: cancelled, or no cover to be had; the user was told why
// ("错误" message) unless they cancelled.
class TCoverDownload : public TOnlineFlow {
    Q_OBJECT

public:
    TCoverDownload(TUserPrompt& prompt, QObject* parent = nullptr);

    // Caption "正在下载影片《title》封面图片……"; the settings file gives the attempts.
    void start(const TFilmNumbers& numbers, const QString& title);
    const QByteArray& cover() const { return m_cover; }

protected:
    void clearOutput() override { m_cover.clear(); }

private:
    void requestDocument();
    void onDocument(const TFetchResult& answer);
    void requestPicture();
    void onPicture(const TFetchResult& answer);
    void fail(const QString& message);

    TUserPrompt& m_prompt;
    TAttempts m_documentAttempts;
    TAttempts m_pictureAttempts;
    QString m_documentUrl;
    QString m_pictureUrl;
    QByteArray m_cover;
};

// The same without a window: waits in an event loop; cover is filled on result 1.
int RunCoverDownload(TUserPrompt& prompt, const TFilmNumbers& numbers, const QString& title,
                     QByteArray& cover);
