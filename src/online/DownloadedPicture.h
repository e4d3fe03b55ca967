#pragma once

#include <QByteArray>
#include <QString>

// The rules a downloaded picture passes before it reaches a film. Pure
// functions of the bytes, so the workers can run them away from the UI thread.

// A picture this wide or narrower is a placeholder (a 1-pixel tracker, a
// "no image" stub), not a cover or a photo.
inline constexpr int PlaceholderPictureWidth = 10;
// Covers from the film sites are kept at most this wide.
inline constexpr int MaxCoverWidth = 800;

struct TDownloadedPicture {
    bool ok = false;
    QString error;   // why it was refused; empty for an empty or blank picture
    QByteArray jpeg; // the picture to keep, when ok
};

// A catalogue-service picture: a JPEG wider than 10 pixels, kept as it came.
// A refused narrow picture says "无效图片".
TDownloadedPicture CheckServicePicture(const QByteArray& bytes);

// A cover from IMDb or Douban: a JPEG wider than 10 pixels; one wider than 800
// pixels is stretched to 800 wide (height 800 / width × height, rounded half to
// even) and encoded again at quality 70, others are kept as they came.
TDownloadedPicture FitCoverPicture(const QByteArray& bytes);

// The height a picture of width × height gets at width 800.
int ScaledCoverHeight(int width, int height);
