/*
 * Decides whether a saved film's media file qualifies for a fingerprint submission and builds that
 * submission. MakeFingerprintOffer wraps the check in a hook: on each call it reads the service
 * host from the configuration and starts a THTTPPostFPID under the owner.
 */
#include "online/FingerprintOffer.h"

#include "app/AppGlobals.h"
#include "app/FileOps.h"
#include "app/Settings.h"
#include "model/Movies.h"
#include "online/HTTPPostFPID.h"
#include "platform/CodePage.h"

#include <QFileInfo>
#include <QPointer>
#include <QtDebug>

namespace {

constexpr qsizetype MaxTitleLength = 128;

// Catches both "\\server\share" and "//server/share" forms.
bool IsNetworkPath(const QString& path) {
    return path.startsWith(QStringLiteral("\\\\")) || path.startsWith(QStringLiteral("//"));
}

// Stored paths may come from Windows: the name follows the last separator of either kind.
QString FileNameOf(const QString& path) {
    // When neither separator occurs, both searches give -1, the start becomes 0 and the whole path
    // is kept; "D:\films\a.mkv" gives "a.mkv".
    return path.mid(std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1);
}

// The round trip through the code page replaces any character the code page cannot hold.
QString ThroughCodePage(const QString& text, int codePage) {
    return CodePageToWide(WideToCodePage(text, codePage), codePage);
}

} // namespace

std::optional<TFingerprintSubmission>
FingerprintSubmissionFor(const QString& mediaFile, const TMovies& movie, int ansiCodePage) {
    if (mediaFile.isEmpty() || IsNetworkPath(mediaFile))
        return std::nullopt;
    // Backslashes become slashes so that QFileInfo can read a path stored in Windows form.
    const QFileInfo file(QString(mediaFile).replace(u'\\', u'/'));
    // The size must be strictly above the minimum; a file of exactly 20 MiB is refused.
    if (!file.isFile() || file.size() <= FingerprintOfferMinimumSize)
        return std::nullopt;
    TFingerprintSubmission submission;
    submission.fingerprint = MediaFingerprint(file.filePath());
    if (submission.fingerprint.isEmpty())
        return std::nullopt;
    const TFilmInfo& info = movie.Film_info();
    submission.imdbId = info.IMDBID;
    submission.doubanId = info.DouBanID;
    submission.title = ThroughCodePage(info.Title.left(MaxTitleLength), ansiCodePage);
    submission.fileName = FileNameOf(mediaFile);
    submission.dpi = movie.Coll_Info().DPI;
    return submission;
}

std::function<void(int, const QString&, const TMovies&)> MakeFingerprintOffer(QObject* owner) {
    // The QPointer becomes null once the owner is destroyed, so a late call posts nothing. The
    // catch-all keeps the noexcept promise.
    return [owner = QPointer<QObject>(owner)](int, const QString& mediaFile,
                                              const TMovies& movie) noexcept {
        try {
            if (!owner)
                return;
            const QUrl submitUrl = FingerprintSubmissionUrl(ReadServiceHostSettings(CfgFilePath()));
            if (!submitUrl.isValid())
                return;
            if (const auto submission =
                    FingerprintSubmissionFor(mediaFile, movie, SystemAnsiCodePage()))
                new THTTPPostFPID(submitUrl, *submission, owner);
        } catch (...) {
            qWarning() << "fingerprint offer failed";
        }
    };
}
