/*
 * Builds the splash window: a drawn brand picture at the back, with the version label and a status
 * label laid over it. The constructor stores the newest splash in a file-level pointer, so
 * ShowSplashStatus can reach it from anywhere in the start-up. The destructor clears that pointer
 * only if it still points at this splash.
 */
#include "app/ui/FlashFrm.h"

#include "app/ui/BrandPicture.h"
#include "app/ui/UserFont.h"

#include <QLabel>

namespace {

// The version the program shows its users (not the catalogue schema's).
const QString VersionText = QStringLiteral("4.40");

constexpr QSize SplashSize(500, 300);
constexpr int InfoLeft = 275;
constexpr int InfoRightMargin = 25;
// The status label starts at InfoLeft/InfoTop. ShowStatus later keeps its top but right-aligns it,
// InfoRightMargin from the right edge.
constexpr int InfoTop = 236;

// Only one splash is alive at a time; ShowSplashStatus reaches it here.
TFlashFrm* currentSplash = nullptr;

QLabel* MakeOverlayLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0xe8, 0xee, 0xf7));
    label->setPalette(palette);
    return label;
}

} // namespace

TFlashFrm::TFlashFrm(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , m_picture(new QLabel(this))
    , m_version(MakeOverlayLabel(this, "lbl_ver"))
    , m_info(MakeOverlayLabel(this, "lbl_info")) {
    currentSplash = this;
    setObjectName(QStringLiteral("TFlashFrm"));
    setFixedSize(SplashSize);
    ApplyUserFont(this);

    m_picture->setObjectName(QStringLiteral("img_main"));
    m_picture->setPixmap(DrawBrandPicture(SplashSize));
    m_picture->setGeometry(rect());
    // Keeps the picture beneath both overlay labels, whatever order they were created in.
    m_picture->lower();

    m_version->setText(VersionText);
    m_version->adjustSize();
    m_version->move(width() - m_version->width() - InfoRightMargin, 40);

    m_info->setText(QStringLiteral("正在启动..."));
    m_info->adjustSize();
    m_info->move(InfoLeft, InfoTop);
    // Paints at once rather than on the next event pass, because the start-up may not return to
    // the event loop before its next step.
    m_info->repaint();
}

TFlashFrm::~TFlashFrm() {
    if (currentSplash == this)
        currentSplash = nullptr;
}

TFlashFrm* TFlashFrm::Current() {
    return currentSplash;
}

void TFlashFrm::ShowStatus(const QString& text) {
    m_info->setText(text);
    m_info->adjustSize();
    m_info->move(width() - m_info->width() - InfoRightMargin, m_info->y());
    m_info->repaint();
}

void ShowSplashStatus(const QString& text) {
    if (TFlashFrm* splash = TFlashFrm::Current())
        splash->ShowStatus(text);
}
