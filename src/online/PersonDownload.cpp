/*
 * Runs one person download and stores its result. start checks the IMDb number and forms the
 * service address, requestDocument sends one attempt, and onDocument retries failed or empty
 * answers until the attempts from the settings run out. onDocument then fills the texts and asks
 * for the photo once, and onPhoto ends the flow. DownloadPerson runs a flow through a runner and
 * hands back the person only on Done. UpdateStoredPerson reads the row, downloads, and merges the
 * answer into the row in one committed update without blanking stored values.
 */
#include "online/PersonDownload.h"

#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "db/Pinyin.h"
#include "db/QueryHelpers.h"
#include "online/FetchResult.h"
#include "online/HttpGetHTMLFromKVXThread.h"
#include "online/HttpGetJPEGFromKVXThread.h"
#include "online/ServiceRecords.h"
#include "online/ServiceRequests.h"

#include <QUrl>

namespace {

// The service sends the photo's address without its scheme.
QString PhotoAddress(const QString& photoUrl) {
    if (photoUrl.trimmed().isEmpty())
        return {};
    const QUrl url(QStringLiteral("http://") + photoUrl.trimmed());
    return url.isValid() && !url.host().isEmpty() ? url.toString(QUrl::FullyEncoded) : QString();
}

// A NULL value and one of only spaces both count as blank.
bool IsBlank(const QVariant& value) {
    return value.toString().trimmed().isEmpty();
}

// The downloaded text unless it is empty; then what is stored (NULL stays NULL).
QVariant DownloadedOrStored(const QString& downloaded, const QVariant& stored) {
    // The stored QVariant is returned untouched, so a NULL column stays NULL instead of becoming
    // an empty string.
    return downloaded.trimmed().isEmpty() ? stored : QVariant(downloaded.trimmed());
}

} // namespace

void TPersonDownload::start(const QString& displayName, const QString& imdbId,
                            const QString& nameCn) {
    Q_UNUSED(nameCn) // the service is asked by number only
    m_person = {};
    begin(QStringLiteral("正在下载资料：") + displayName + QStringLiteral("……"));
    // The download count is read from the settings file on every start, so a changed setting takes
    // effect on the next download.
    m_attempts = TAttempts(ReadDownloadSettings(CfgFilePath()).downloadCount);
    const QString number = imdbId.trimmed();
    // Without a number nothing can be asked and nothing would ever arrive.
    if (number.isEmpty()) {
        // Stopped is result 2, the same code a cancel gives.
        finish(Stopped);
        return;
    }
    const QUrl url =
        ServicePersonUrl(ReadServiceHostSettings(CfgFilePath()), number, ServiceTokenDay());
    // A host that forms no address fails like a request that failed: the
    // service part is over with nothing obtained.
    if (!url.isValid() || url.isEmpty()) {
        finish(Done);
        return;
    }
    // Kept so that every retry asks the same address.
    m_documentUrl = url.toString(QUrl::FullyEncoded);
    requestDocument();
}

void TPersonDownload::requestDocument() {
    showAttempt(m_attempts.begin());
    auto* job = new THttpGetHTMLFromKVXThread(this, m_documentUrl, false);
    connect(job, &THttpJob::finished, this, &TPersonDownload::onDocument);
}

void TPersonDownload::onDocument(const TFetchResult& answer) {
    // An answer that arrives after the flow has ended (cancelled or already finished) is ignored.
    if (!isRunning())
        return;
    // After the last attempt the flow still ends Done, with an empty person.
    if (!answer.ok() || answer.text.isEmpty()) {
        if (m_attempts.canRetry())
            requestDocument();
        else
            finish(Done);
        return;
    }
    const TServicePerson found = ReadServicePerson(answer.text);
    // A document the reader does not recognise as a person also ends Done, with nothing obtained.
    if (!found.found) {
        finish(Done);
        return;
    }
    m_person.nameCn = found.person.Name_cn.trimmed();
    m_person.nameEn = found.person.Name_en.trimmed();
    m_person.birthday = found.person.BirthDate.trimmed();
    // Unlike the other fields, the biography is kept untrimmed.
    m_person.biography = found.person.Biography;
    const QString photoUrl = PhotoAddress(found.person.PhotoURL);
    if (photoUrl.isEmpty()) {
        finish(Done);
        return;
    }
    // A photo that fails is not asked again: the texts are what matters.
    auto* job = new THttpGetJPEGFromKVXThread(this, photoUrl);
    connect(job, &THttpJob::finished, this, &TPersonDownload::onPhoto);
}

void TPersonDownload::onPhoto(const TFetchResult& answer) {
    if (!isRunning())
        return;
    // A failed photo leaves photo empty; the texts already read still make the result Done.
    if (answer.ok())
        m_person.photo = answer.jpeg;
    finish(Done);
}

TPersonDownloadResult DownloadPerson(TOnlineFlowRunner& runner, const QString& displayName,
                                     const QString& imdbId, const QString& nameCn) {
    TPersonDownload flow;
    TPersonDownloadResult outcome;
    outcome.result = runner.run(flow, [&] { flow.start(displayName, imdbId, nameCn); });
    // The person is copied only on Done, so a cancelled download returns an empty person.
    if (outcome.result == TOnlineFlow::Done)
        outcome.person = flow.person();
    return outcome;
}

bool UpdateStoredPerson(TDatabase& database, int personId, TOnlineFlowRunner& runner) {
    const std::optional<QVariantList> row = ReadSingleRow(
        database,
        QStringLiteral("select NAME, BIOGRAPHY, IMDBID, ENGLISHNAME, BIRTHDAY from DICT_PERSON "
                       "where ID = :ID"),
        {{QStringLiteral("ID"), personId}});
    // Nothing is asked when there is no row or the IMDb column is blank; true means there was
    // nothing to cancel.
    if (!row || IsBlank(row->at(2)))
        return true;
    const QVariant storedName = row->at(0), storedBiography = row->at(1);
    const QVariant storedEnglish = row->at(3), storedBirthday = row->at(4);
    // Chinese name, a space, then the English name, trimmed: with the English name empty, "张三"
    // plus "" gives "张三" with no trailing space.
    const QString displayName =
        QString(storedName.toString() + u' ' + storedEnglish.toString()).trimmed();
    const TPersonDownloadResult download =
        DownloadPerson(runner, displayName, row->at(2).toString(), storedName.toString());
    // A blank number already returned above, so a result other than Done here means the user
    // cancelled.
    if (download.result != TOnlineFlow::Done)
        return false;

    const TDownloadedPerson& person = download.person;
    // The pinyin initials are computed from the resulting name, so they follow the stored name
    // when the service sent none.
    const QVariant name = DownloadedOrStored(person.nameCn, storedName);
    QVariantHash values{
        {QStringLiteral("ID"), personId},
        {QStringLiteral("NAME"), name},
        {QStringLiteral("PYM"), PinyinInitials(name.toString().trimmed())},
        {QStringLiteral("BIRTHDAY"), DownloadedOrStored(person.birthday, storedBirthday)},
        {QStringLiteral("BIOGRAPHY"), IsBlank(storedBiography) && !person.biography.isEmpty()
                                          ? QVariant(person.biography)
                                          : storedBiography},
        {QStringLiteral("ENGLISHNAME"), DownloadedOrStored(person.nameEn, storedEnglish)}};
    QString photo;
    // PHOTO joins the update only when a photo arrived, so a stored photo is never overwritten
    // with nothing.
    if (!person.photo.isEmpty()) {
        values.insert(QStringLiteral("PHOTO"), person.photo);
        photo = QStringLiteral(", PHOTO = :PHOTO");
    }
    ExecuteCommitted(database,
                     QStringLiteral("update DICT_PERSON set NAME = :NAME, PYM = :PYM, "
                                    "BIRTHDAY = :BIRTHDAY, BIOGRAPHY = :BIOGRAPHY, "
                                    "ENGLISHNAME = :ENGLISHNAME%1 where ID = :ID")
                         .arg(photo),
                     values);
    return true;
}
