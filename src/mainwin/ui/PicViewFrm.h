#pragma once

#include <QByteArray>
#include <QDialog>
#include <QImage>

class QLabel;

// Shows one picture (a film's cover, a person's photo) in a small modal window
// centred on the screen. A picture taller than 68 % of the screen's free height
// is scaled down to that height; a click closes the window, its pop-up menu
// copies the picture or saves it.
class TPicViewFrm : public QDialog {
    Q_OBJECT

public:
    // jpeg: the picture's bytes as stored; empty shows nothing.
    TPicViewFrm(const QString& title, const QByteArray& jpeg, QWidget* parent = nullptr);

    static void ShowPicture(QWidget* parent, const QString& title, const QByteArray& jpeg);

    // The size the picture is shown at (empty without a picture).
    QSize shownSize() const;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void loadPicture(const QString& title);
    void addMenuAction(const QString& text, const QString& name, void (TPicViewFrm::*slot)());
    void copyToClipboard();
    void saveAs();
    void centreOnScreen();

    QByteArray m_jpeg;
    QImage m_picture;
    QLabel* m_view = nullptr;
};
