#pragma once

#include <QWidget>

class QLabel;

// The splash window shown while the program starts. While it exists it is the
// target of ShowSplashStatus, through which the start-up reports each phase.
class TFlashFrm : public QWidget {
    Q_OBJECT

public:
    explicit TFlashFrm(QWidget* parent = nullptr);
    ~TFlashFrm() override;

    // The splash that is alive, or none.
    static TFlashFrm* Current();

    // Shows `text` in the status label, right-aligned 25 px from the right edge,
    // and paints it at once (the start-up does not return to the event loop).
    void ShowStatus(const QString& text);

private:
    QLabel* m_picture;
    QLabel* m_version;
    QLabel* m_info;
};

// Reports a start-up phase on the current splash; does nothing without one.
void ShowSplashStatus(const QString& text);
