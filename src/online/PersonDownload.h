#pragma once

#include "online/Attempts.h"
#include "online/OnlineFlow.h"

#include <QByteArray>
#include <QString>

class TDatabase;
struct TFetchResult;

// What the catalogue service knows of a person. Every field may be empty: the
// service did not know the person, or a request failed.
struct TDownloadedPerson {
    QString nameCn, nameEn, birthday, biography;
    QByteArray photo; // JPEG bytes as they came; empty when none
    bool operator==(const TDownloadedPerson&) const = default;
};

// Downloads a person's names, birthday, biography and photo from the
// catalogue service (person.asp by IMDb number, then the photo). The document
// is asked again until DownloadCount attempts were made; the photo once. No
// failure is shown to the user: whatever was obtained by then is the result
// (1, possibly nothing at all). Result 2 only when cancelled, or when there is
// no IMDb number to ask by (nothing would ever arrive).
class TPersonDownload : public TOnlineFlow {
    Q_OBJECT

public:
    explicit TPersonDownload(QObject* parent = nullptr)
        : TOnlineFlow(parent) {}

    // Caption "正在下载资料：" + displayName + "……". nameCn is the name the
    // caller knows the person by; the answer may bring another.
    void start(const QString& displayName, const QString& imdbId, const QString& nameCn);
    const TDownloadedPerson& person() const { return m_person; }
    int documentAttempts() const { return m_attempts.made(); }

protected:
    void clearOutput() override { m_person = {}; }

private:
    void requestDocument();
    void onDocument(const TFetchResult& answer);
    void onPhoto(const TFetchResult& answer);

    TAttempts m_attempts;
    QString m_documentUrl;
    TDownloadedPerson m_person;
};

// A download's result code (1 finished, 2 cancelled) and what it brought.
struct TPersonDownloadResult {
    int result = TOnlineFlow::Stopped;
    TDownloadedPerson person;
};

// Runs a person download through runner (its window, or none).
TPersonDownloadResult DownloadPerson(TOnlineFlowRunner& runner, const QString& displayName,
                                     const QString& imdbId, const QString& nameCn);

// Completes a stored person from the service by their IMDb number and stores
// the answer in one committed update of their row. What the service leaves
// empty never blanks the row: the name (and its pinyin initials), birthday,
// English name and photo stay as stored; a stored biography is always kept.
// A person without an IMDb number, or with no row, is left alone (true).
// False when the user cancelled. Catalogue failures are thrown (TDbError).
bool UpdateStoredPerson(TDatabase& database, int personId, TOnlineFlowRunner& runner);
