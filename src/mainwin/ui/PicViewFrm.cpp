/*
 * Shows one stored JPEG in a modal dialog sized to the picture and centred on its screen. The
 * constructor keeps the bytes, adds a copy action and a save action to the context menu, then
 * decodes the picture. A picture taller than the screen's available height times MaxHeightShare is
 * scaled down for display. Copying uses the decoded image, while saving writes the stored bytes. A
 * left click closes the dialog.
 */
#include "mainwin/ui/PicViewFrm.h"

#include "model/CoverStore.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The tallest a picture is shown, as a share of the screen's free height.
constexpr double MaxHeightShare = 0.68;

// A widget that is not yet on a screen falls back to the primary screen.
QScreen* ScreenOf(const QWidget* widget) {
    QScreen* screen = widget->screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

TPicViewFrm::TPicViewFrm(const QString& title, const QByteArray& jpeg, QWidget* parent)
    : QDialog(parent)
    , m_jpeg(jpeg) {
    setWindowTitle(title);
    m_view = new QLabel(this);
    m_view->setObjectName(QStringLiteral("img_Picture"));
    m_view->setAlignment(Qt::AlignCenter);
    // Clicks go to the window, which closes on them.
    m_view->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    setContextMenuPolicy(Qt::ActionsContextMenu);
    addMenuAction(QStringLiteral("复制"), QStringLiteral("act_Copy"),
                  &TPicViewFrm::copyToClipboard);
    addMenuAction(QStringLiteral("另存为..."), QStringLiteral("act_SaveAs"), &TPicViewFrm::saveAs);
    // Decoding comes last, once the label and the layout it resizes already exist.
    loadPicture(title);
}

void TPicViewFrm::ShowPicture(QWidget* parent, const QString& title, const QByteArray& jpeg) {
    TPicViewFrm viewer(title, jpeg, parent);
    viewer.exec();
}

QSize TPicViewFrm::shownSize() const {
    // Empty when decoding failed. Otherwise it is the pixmap size, which can be smaller than the
    // picture's own size.
    return m_picture.isNull() ? QSize() : m_view->pixmap().size();
}

void TPicViewFrm::addMenuAction(const QString& text, const QString& name,
                                void (TPicViewFrm::*slot)()) {
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    action->setEnabled(!m_jpeg.isEmpty());
    connect(action, &QAction::triggered, this, slot);
    addAction(action);
}

void TPicViewFrm::loadPicture(const QString& title) {
    // Empty or undecodable bytes leave m_picture null and the title plain, and give the dialog a
    // fixed 320x240 size.
    if (m_jpeg.isEmpty() || !m_picture.loadFromData(m_jpeg)) {
        resize(320, 240);
        return;
    }
    setWindowTitle(title + QStringLiteral(" （") + QString::number(m_picture.width()) + u'x' +
                   QString::number(m_picture.height()) + QStringLiteral("）"));
    // For example, with 1000 pixels of available height maxHeight is 680. An 800-pixel-tall
    // picture is scaled to 680 with its width kept in proportion, while a 600-pixel-tall picture
    // is shown as it is.
    const int maxHeight = qRound(ScreenOf(this)->availableGeometry().height() * MaxHeightShare);
    const QImage shown = m_picture.height() > maxHeight
                             ? m_picture.scaledToHeight(maxHeight, Qt::SmoothTransformation)
                             : m_picture;
    m_view->setPixmap(QPixmap::fromImage(shown));
    // The dialog is fixed at exactly the shown picture's size.
    setFixedSize(shown.size());
}

void TPicViewFrm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centring happens here rather than in the constructor, because the frame geometry is only
    // known once the window is being shown.
    centreOnScreen();
}

void TPicViewFrm::centreOnScreen() {
    const QRect available = ScreenOf(this)->availableGeometry();
    QRect frame = frameGeometry();
    frame.moveCenter(available.center());
    move(frame.topLeft());
}

void TPicViewFrm::mouseReleaseEvent(QMouseEvent* event) {
    // Only the left button closes the dialog. Other buttons go to QDialog, so a right click can
    // still open the context menu.
    if (event->button() == Qt::LeftButton)
        accept();
    else
        QDialog::mouseReleaseEvent(event);
}

void TPicViewFrm::copyToClipboard() {
    QGuiApplication::clipboard()->setImage(m_picture);
}

void TPicViewFrm::saveAs() {
    QString file = QFileDialog::getSaveFileName(this, QStringLiteral("另存为..."), QString(),
                                                QStringLiteral("JPEG Image File (*.jpg *.jpeg)"));
    if (file.isEmpty())
        return;
    // A name without a suffix gets ".jpg", so "cover" becomes "cover.jpg" while "cover.png" is
    // kept as typed.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".jpg");
    // The stored bytes are written as they are: saving never re-encodes.
    if (!SaveBlobPicture(file, m_jpeg))
        QMessageBox::warning(this, QStringLiteral("错误"),
                             QStringLiteral("无法保存文件：") + QDir::toNativeSeparators(file));
}
