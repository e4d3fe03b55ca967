/*
 * Checks downloaded bytes before they become a picture. Both entry points refuse empty bytes with
 * no message and bytes that DecodeJpeg cannot read with the not-JPEG message. They also refuse
 * pictures no wider than the placeholder width. CheckServicePicture keeps any other picture
 * unchanged, while FitCoverPicture shrinks covers wider than MaxCoverWidth.
 */
#include "online/DownloadedPicture.h"

#include "model/CoverStore.h"

#include <QImage>

#include <cmath>

namespace {

const QString kNotJpeg = QStringLiteral("图片格式错误：不是JPEG图片");

TDownloadedPicture Refused(const QString& error = QString()) {
    return {false, error, {}};
}

TDownloadedPicture Accepted(const QByteArray& jpeg) {
    return {true, QString(), jpeg};
}

} // namespace

TDownloadedPicture CheckServicePicture(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return Refused();
    const QImage picture = DecodeJpeg(bytes);
    if (picture.isNull())
        return Refused(kNotJpeg);
    if (picture.width() <= PlaceholderPictureWidth)
        return Refused(QStringLiteral("无效图片"));
    return Accepted(bytes);
}

// Example: 1600×1001 gives 800 / 1600 × 1001 = 500.5, which rounds to the even 500.
int ScaledCoverHeight(int width, int height) {
    // std::nearbyint rounds in the default mode: a half goes to the even neighbour.
    return static_cast<int>(std::nearbyint(double(MaxCoverWidth) / width * height));
}

TDownloadedPicture FitCoverPicture(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return Refused();
    const QImage picture = DecodeJpeg(bytes);
    if (picture.isNull())
        return Refused(kNotJpeg);
    // Unlike CheckServicePicture, a narrow cover is refused without a message.
    if (picture.width() <= PlaceholderPictureWidth)
        return Refused();
    if (picture.width() <= MaxCoverWidth)
        return Accepted(bytes);
    const int height = ScaledCoverHeight(picture.width(), picture.height());
    // A very flat picture can round to zero: 3000×1 gives 0.27, which becomes 0, and it is refused
    // rather than scaled.
    if (height <= 0)
        return Refused();
    const QByteArray scaled = BitmapToJpeg(
        picture.scaled(MaxCoverWidth, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return scaled.isEmpty() ? Refused() : Accepted(scaled);
}
