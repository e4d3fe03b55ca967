#pragma once

#include "online/ServiceRequests.h"

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <optional>

class TMovies;

// After a film is saved, its first media file's fingerprint goes to the
// catalogue service, so that others holding the same file find the film.

// Big enough to be a film rather than a sample or an extra.
inline constexpr qint64 FingerprintOfferMinimumSize = 20 * 1024 * 1024;

// The submission for a saved film's first media file, or nothing when the file
// does not qualify: it must exist, lie on a local volume (not "\\server\…"),
// be larger than 20 MiB and have a fingerprint. The title is cut to 128
// characters and passed through ansiCodePage (characters it lacks become "?").
std::optional<TFingerprintSubmission>
FingerprintSubmissionFor(const QString& mediaFile, const TMovies& movie, int ansiCodePage);

// The TSaveOptions::offerFingerprint hook: posts the submission of a qualifying
// file to the service's web host (vovo.cfg, read at each offer) with a
// THTTPPostFPID owned by owner. Nothing it does can reach the save: it never
// throws, and the post runs after the hook has returned. When owner is gone,
// nothing is posted.
std::function<void(int filmId, const QString& firstMediaFile, const TMovies& movie)>
MakeFingerprintOffer(QObject* owner = QCoreApplication::instance());
