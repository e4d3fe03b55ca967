#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <vector>

// A large picture view that changes pictures with a dissolve: the new picture
// replaces the old one in small blocks, in random order, over the transition's
// duration. Pictures are fitted into the view (never enlarged) and centred on
// black.
class TDissolveView : public QWidget {
    Q_OBJECT

public:
    explicit TDissolveView(QWidget* parent = nullptr);

    // Shows the picture, dissolving from what is shown now; 0 ms shows it at once.
    void showPicture(const QImage& picture, int durationMs);
    bool isDissolving() const { return m_timer.isActive(); }
    // Completes a running dissolve now.
    void finishDissolve();

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QImage fittedFrame(const QImage& picture) const;
    void startDissolve(int durationMs);
    void revealDueBlocks();

    QImage m_picture;            // the picture shown or being revealed
    QImage m_target;             // m_picture fitted to the view
    QImage m_canvas;             // what is painted
    std::vector<QRect> m_blocks; // the blocks still to reveal, in reveal order
    size_t m_revealed = 0;
    int m_durationMs = 0;
    QElapsedTimer m_clock;
    QTimer m_timer;
};
