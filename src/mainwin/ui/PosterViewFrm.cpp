/*
 * Shows a list of posters full screen: each path gives a thumbnail in the strip and, through
 * showPoster, the picture dissolved into the large view, with m_index naming the poster shown. The
 * strip, the step buttons and the slide timer all change poster only through showPoster, which
 * keeps strip row, counter and buttons in step. The slide show is the running timer itself;
 * starting or stopping it hides or shows strip and button bar.
 */
#include "mainwin/ui/PosterViewFrm.h"

#include "mainwin/ui/DissolveView.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int DissolveMs = 1000;
constexpr int SlideIntervalMs = 3000;
constexpr int ThumbnailSize = 120;

// No focus and no auto-default: keys stay with the dialog, and Enter presses no button.
QPushButton* MakeButton(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// A thumbnail read at its small size straight from the file.
QIcon Thumbnail(const QString& path) {
    // The reader scales while decoding, so an 800x1200 file is read as 80x120. If the size is
    // unknown, it reads unscaled; a failed read gives an empty icon.
    QImageReader reader(path);
    const QSize size = reader.size();
    if (size.isValid())
        reader.setScaledSize(size.scaled(ThumbnailSize, ThumbnailSize, Qt::KeepAspectRatio));
    return QIcon(QPixmap::fromImage(reader.read()));
}

} // namespace

TPosterViewFrm::TPosterViewFrm(const QList<TPosterPicture>& posters, int startIndex,
                               QWidget* parent)
    : QDialog(parent)
    , m_posters(posters) {
    setWindowTitle(QStringLiteral(" 海报浏览器"));
    setWindowFlag(Qt::FramelessWindowHint);
    // The geometry too: without a window manager the full-screen state alone
    // leaves the window at its own size.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen)
        setGeometry(screen->geometry());
    setWindowState(Qt::WindowFullScreen);

    m_view = new TDissolveView(this);
    m_view->setObjectName(QStringLiteral("img_Poster"));
    connect(m_view, &TDissolveView::doubleClicked, this, &TPosterViewFrm::stopSlideShow);

    m_strip = new QListWidget(this);
    m_strip->setObjectName(QStringLiteral("lv_Posters"));
    m_strip->setViewMode(QListView::IconMode);
    m_strip->setFlow(QListView::LeftToRight);
    m_strip->setWrapping(false);
    m_strip->setMovement(QListView::Static);
    m_strip->setIconSize(QSize(ThumbnailSize, ThumbnailSize));
    m_strip->setFixedHeight(ThumbnailSize + 50);
    fillStrip();
    connect(m_strip, &QListWidget::currentRowChanged, this, &TPosterViewFrm::showPoster);

    m_buttonBar = makeButtonBar();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_strip);
    layout->addWidget(m_buttonBar);

    m_slideTimer.setInterval(SlideIntervalMs);
    connect(&m_slideTimer, &QTimer::timeout, this, &TPosterViewFrm::advanceSlide);
    // The start is clamped: with 5 posters, a start of 7 gives 4. With no posters, -1 is passed
    // and nothing is shown.
    showPoster(m_posters.isEmpty() ? -1 : std::clamp(startIndex, 0, int(m_posters.size()) - 1));
}

QWidget* TPosterViewFrm::makeButtonBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnl_Buttons"));
    m_counter = new QLabel(bar);
    m_counter->setObjectName(QStringLiteral("lbl_Counter"));
    m_previous = MakeButton(QStringLiteral("上一张"), QStringLiteral("btn_Prior"), bar);
    m_next = MakeButton(QStringLiteral("下一张"), QStringLiteral("btn_Next"), bar);
    auto* slideShow = MakeButton(QStringLiteral("幻灯显示"), QStringLiteral("btn_SlideShow"), bar);
    auto* exit = MakeButton(QStringLiteral("退出"), QStringLiteral("btn_Exit"), bar);
    slideShow->setEnabled(!m_posters.isEmpty());
    connect(m_previous, &QPushButton::clicked, this, &TPosterViewFrm::showPrevious);
    connect(m_next, &QPushButton::clicked, this, &TPosterViewFrm::showNext);
    connect(slideShow, &QPushButton::clicked, this, &TPosterViewFrm::startSlideShow);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QHBoxLayout(bar);
    layout->addWidget(m_counter);
    layout->addStretch(1);
    for (QPushButton* button : {m_previous, m_next, slideShow, exit})
        layout->addWidget(button);
    return bar;
}

void TPosterViewFrm::fillStrip() {
    for (const TPosterPicture& poster : m_posters)
        new QListWidgetItem(Thumbnail(poster.path), PosterSizeCaption(poster.size), m_strip);
}

void TPosterViewFrm::showPoster(int index) {
    // Out-of-range indexes do nothing, so stepping past either end is ignored. The index already
    // shown is ignored too, so no dissolve restarts on the same picture.
    if (index < 0 || index >= m_posters.size() || index == m_index)
        return;
    m_index = index;
    {
        // Without the blocker, moving the row would emit currentRowChanged and call back into this
        // method.
        const QSignalBlocker blocker(m_strip);
        m_strip->setCurrentRow(index);
    }
    m_counter->setText(QString::number(index + 1) + u'/' + QString::number(m_posters.size()));
    // With 5 posters, index 0 shows 1/5 and disables previous; index 4 shows 5/5 and disables
    // next.
    m_previous->setEnabled(index > 0);
    m_next->setEnabled(index < m_posters.size() - 1);
    m_view->showPicture(QImage(m_posters[index].path), DissolveMs);
}

void TPosterViewFrm::showPrevious() {
    showPoster(m_index - 1);
}

void TPosterViewFrm::showNext() {
    showPoster(m_index + 1);
}

void TPosterViewFrm::advanceSlide() {
    if (!m_posters.isEmpty())
        showPoster((m_index + 1) % int(m_posters.size()));
}

void TPosterViewFrm::startSlideShow() {
    if (m_posters.isEmpty() || isSlideShow())
        return;
    m_strip->hide();
    m_buttonBar->hide();
    // With strip and buttons hidden, the dialog takes the focus itself so that Escape reaches
    // keyPressEvent.
    setFocus();
    m_slideTimer.start();
}

void TPosterViewFrm::stopSlideShow() {
    if (!isSlideShow())
        return;
    m_slideTimer.stop();
    m_strip->show();
    m_buttonBar->show();
}

void TPosterViewFrm::keyPressEvent(QKeyEvent* event) {
    // Outside a slide show, Escape goes on to QDialog, which closes the dialog.
    if (event->key() == Qt::Key_Escape && isSlideShow()) {
        stopSlideShow();
        return;
    }
    QDialog::keyPressEvent(event);
}
