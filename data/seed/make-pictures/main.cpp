// Draws the pictures a new catalogue ships with:
//   ratingpic_00.png ... ratingpic_10.png  five stars with halves for a rounded
//                                          rating of 0..10 (DICT_RATINGPIC),
//   default_cover.jpg                      the cover shown for films without one
//                                          (FILM_COVER row 0).
// Usage: make-pictures <output folder>   (run with QT_QPA_PLATFORM=offscreen)

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <cmath>
#include <numbers>

namespace {

// Each star fills a square cell of kStarCell pixels, so a rating picture is 5 × 16 = 80 by 16
// pixels.
constexpr int kStarCount = 5;
constexpr int kStarCell = 16;
constexpr QSize kCoverSize(135, 190);
constexpr int kCoverJpegQuality = 90;

// Walks 2 × kStarCount = 10 corners, alternating the outer and inner radius, π/5 (36°) apart and
// starting straight up at −π/2; the inner radius at 0.45 of the outer sets how deep the notches
// between the points are.
QPainterPath StarPath(QPointF centre, double outerRadius) {
    const double innerRadius = outerRadius * 0.45;
    QPainterPath path;
    for (int point = 0; point < 2 * kStarCount; ++point) {
        const double radius = point % 2 == 0 ? outerRadius : innerRadius;
        const double angle = -std::numbers::pi / 2 + point * std::numbers::pi / kStarCount;
        const QPointF corner = centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
        // The first corner starts the path and each later one extends it; closeSubpath joins the
        // last inner corner back to the top point.
        if (point == 0)
            path.moveTo(corner);
        else
            path.lineTo(corner);
    }
    path.closeSubpath();
    return path;
}

// A lit star's gradient runs from the top to the bottom of its own bounding box, so every star
// gets the whole gradient wherever it sits; an unlit star is a flat grey. Both get a 0.9-pixel
// outline.
void DrawStar(QPainter& painter, const QPainterPath& star, bool lit) {
    if (lit) {
        const QRectF box = star.boundingRect();
        QLinearGradient gold(box.topLeft(), box.bottomLeft());
        gold.setColorAt(0, QColor(0xFF, 0xD8, 0x4D));
        gold.setColorAt(1, QColor(0xF0, 0x9A, 0x00));
        painter.setBrush(gold);
        painter.setPen(QPen(QColor(0xC2, 0x7C, 0x00), 0.9));
    } else {
        painter.setBrush(QColor(0xDD, 0xDF, 0xE3));
        painter.setPen(QPen(QColor(0xB0, 0xB4, 0xBA), 0.9));
    }
    painter.drawPath(star);
}

// A rating of 0..10 shown as 0..5 stars: each point is half a star.
QImage RatingPicture(int rating) {
    // A premultiplied ARGB image filled transparent, so only the stars cover whatever the picture
    // is laid on.
    QImage image(kStarCount * kStarCell, kStarCell, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int star = 0; star < kStarCount; ++star) {
        // Star 2's centre, for example, is at x = 2 × 16 + 8 = 40; y is moved down by 0.6, and the
        // radius 8 − 0.6 = 7.4 keeps the top point and its antialiased outline inside the cell.
        const QPointF centre(star * kStarCell + kStarCell / 2.0, kStarCell / 2.0 + 0.6);
        const QPainterPath path = StarPath(centre, kStarCell / 2.0 - 0.6);
        // Trace for rating 7: stars 0..4 get points 7, 5, 3, 1, −1, which gives three whole stars,
        // a half star and an unlit one.
        const int points = rating - 2 * star; // 2 = whole star, 1 = half star
        DrawStar(painter, path, points >= 2);
        // A half star is the unlit star with a lit copy drawn over it and clipped to the left half
        // of the cell; save and restore keep that clip from reaching later stars.
        if (points == 1) {
            painter.save();
            painter.setClipRect(QRectF(star * kStarCell, 0, kStarCell / 2.0, kStarCell));
            DrawStar(painter, path, true);
            painter.restore();
        }
    }
    return image;
}

// Draws a dark band over the full cover height with 6×6 sprocket holes every 12 pixels from y = 5.
// A hole is drawn only while it fits: for height 190 that gives 15 holes, the last at y = 173.
void DrawFilmStripEdge(QPainter& painter, double x, double width) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1B, 0x1D, 0x21));
    painter.drawRect(QRectF(x, 0, width, kCoverSize.height()));
    painter.setBrush(QColor(0x5E, 0x64, 0x6D));
    for (double y = 5; y + 6 < kCoverSize.height(); y += 12)
        painter.drawRoundedRect(QRectF(x + (width - 6) / 2, y, 6, 6), 1.3, 1.3);
}

void DrawReel(QPainter& painter, QPointF centre, double radius) {
    QRadialGradient metal(centre - QPointF(radius / 3, radius / 3), radius * 1.6);
    metal.setColorAt(0, QColor(0xE4, 0xE7, 0xEB));
    metal.setColorAt(1, QColor(0x9A, 0xA0, 0xA8));
    painter.setPen(QPen(QColor(0x2A, 0x2D, 0x32), 1.2));
    painter.setBrush(metal);
    painter.drawEllipse(centre, radius, radius);

    const QColor hole(0x3A, 0x3E, 0x45);
    painter.setPen(Qt::NoPen);
    painter.setBrush(hole);
    const double holeDistance = radius * 0.55;
    const double holeRadius = radius * 0.24;
    for (int i = 0; i < 5; ++i) {
        const double angle = -std::numbers::pi / 2 + i * 2 * std::numbers::pi / 5;
        const QPointF at =
            centre + QPointF(holeDistance * std::cos(angle), holeDistance * std::sin(angle));
        painter.drawEllipse(at, holeRadius, holeRadius);
    }
    painter.drawEllipse(centre, radius * 0.11, radius * 0.11);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0x7C, 0x82, 0x8B), 1));
    painter.drawEllipse(centre, radius * 0.92, radius * 0.92);
}

// Film running off the reel and across the frame below it.
void DrawLooseFilm(QPainter& painter, QPointF reelCentre, double radius) {
    // The path starts at the bottom of the reel and curves out to 14 pixels from the cover's right
    // edge. It is stroked twice, first as a 7-pixel dark band and then as a thin dotted line along
    // the same path; flat caps end both strokes exactly at the path's ends.
    QPainterPath film;
    film.moveTo(reelCentre + QPointF(radius * 0.2, radius));
    film.cubicTo(reelCentre + QPointF(radius * 1.3, radius * 1.25),
                 reelCentre + QPointF(radius * 1.1, radius * 0.25),
                 QPointF(kCoverSize.width() - 14, reelCentre.y() + radius * 0.55));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0x23, 0x25, 0x29), 7, Qt::SolidLine, Qt::FlatCap));
    painter.drawPath(film);
    painter.setPen(QPen(QColor(0x6E, 0x74, 0x7D), 1.2, Qt::DotLine, Qt::FlatCap));
    painter.drawPath(film);
}

// Returns the first of the three families that is installed, in the order listed, or an empty
// string when none of them is.
QString CjkFamily() {
    const QStringList families = QFontDatabase::families();
    for (const QString& wanted :
         {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
          QStringLiteral("Source Han Sans SC")}) {
        if (families.contains(wanted))
            return wanted;
    }
    return {};
}

// The same words the cover cards show for a film without a picture.
void DrawCaption(QPainter& painter, const QString& family) {
    // The caption is centred across the whole cover width in the band from y = 134 to 162, below
    // the reel.
    QFont font(family);
    font.setPixelSize(18);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    painter.setFont(font);
    painter.setPen(QColor(0xE2, 0xE5, 0xE9));
    painter.drawText(QRectF(0, 134, kCoverSize.width(), 28), Qt::AlignCenter,
                     QString::fromUtf8("无封面"));
}

QImage DefaultCover(const QString& captionFamily) {
    // RGB32 has no alpha, as suits a JPEG; the gradient fill below covers the whole image, so no
    // uninitialised pixel is ever saved.
    QImage image(kCoverSize, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient background(0, 0, 0, kCoverSize.height());
    background.setColorAt(0, QColor(0x55, 0x5B, 0x64));
    background.setColorAt(1, QColor(0x2C, 0x2F, 0x35));
    painter.fillRect(image.rect(), background);

    constexpr double edge = 12;
    DrawFilmStripEdge(painter, 0, edge);
    DrawFilmStripEdge(painter, kCoverSize.width() - edge, edge);

    const QPointF reelCentre(kCoverSize.width() / 2.0 - 6, 72);
    constexpr double reelRadius = 30;
    // The loose film is drawn before the reel so that the reel covers the start of the strip.
    DrawLooseFilm(painter, reelCentre, reelRadius);
    DrawReel(painter, reelCentre, reelRadius);
    // With an empty family the caption is left out, but main stops before this point when no CJK
    // font is found.
    if (!captionFamily.isEmpty())
        DrawCaption(painter, captionFamily);
    return image;
}

// The format is taken from the file name's extension. A quality of −1 leaves the choice to Qt, and
// only the cover passes its own value. Each path written is printed on stdout.
bool Save(const QImage& image, const QString& path, int quality = -1) {
    QTextStream out(stdout);
    if (!image.save(path, nullptr, quality)) {
        QTextStream(stderr) << "cannot write " << path << Qt::endl;
        return false;
    }
    out << path << Qt::endl;
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: make-pictures <output folder>" << Qt::endl;
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.exists()) {
        QTextStream(stderr) << "no folder " << folder.path() << Qt::endl;
        return 2;
    }
    const QString family = CjkFamily();
    // Without a CJK font the program exits with status 1 before writing any file.
    if (family.isEmpty()) {
        QTextStream(stderr) << "no CJK font (install fonts-wqy-microhei)" << Qt::endl;
        return 1;
    }

    bool ok = true;
    // Eleven pictures for ratings 0 to 10, with the number padded to two digits, for example
    // ratingpic_07.png.
    for (int rating = 0; rating <= 2 * kStarCount; ++rating) {
        const QString name =
            QStringLiteral("ratingpic_%1.png").arg(rating, 2, 10, QLatin1Char('0'));
        // Save comes first in the &&, so every picture is still attempted after a failure; ok only
        // records that one failed.
        ok = Save(RatingPicture(rating), folder.filePath(name)) && ok;
    }
    ok = Save(DefaultCover(family), folder.filePath(QStringLiteral("default_cover.jpg")),
              kCoverJpegQuality) &&
         ok;
    return ok ? 0 : 1;
}
