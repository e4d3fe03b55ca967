#pragma once

#include "mainwin/FilmPictures.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QListWidget;
class QPushButton;
class TDissolveView;

// The film's posters full screen: a strip of thumbnails, a large view that
// dissolves from one picture to the next, and the buttons to step through them
// or run a slide show. The slide show hides strip and buttons and advances one
// picture every few seconds, from the last back to the first; Escape or a
// double-click on the picture ends it. Escape otherwise closes the viewer.
class TPosterViewFrm : public QDialog {
    Q_OBJECT

public:
    TPosterViewFrm(const QList<TPosterPicture>& posters, int startIndex, QWidget* parent = nullptr);

    int currentIndex() const { return m_index; }
    bool isSlideShow() const { return m_slideTimer.isActive(); }

public slots:
    void showPrevious();
    void showNext();
    void startSlideShow();
    void stopSlideShow();
    // One step of the slide show: the next picture, the first after the last.
    void advanceSlide();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* makeButtonBar();
    void fillStrip();
    void showPoster(int index);

    QList<TPosterPicture> m_posters;
    int m_index = -1;
    QTimer m_slideTimer;
    TDissolveView* m_view = nullptr;
    QListWidget* m_strip = nullptr;
    QWidget* m_buttonBar = nullptr;
    QLabel* m_counter = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
};
