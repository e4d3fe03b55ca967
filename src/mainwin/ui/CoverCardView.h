#pragma once

#include <QListView>

class TCoverCardDelegate;

// The cover-card view: the film list as a wrapping grid of cards.
class TCoverCardView : public QListView {
    Q_OBJECT

public:
    explicit TCoverCardView(QWidget* parent = nullptr);

    TCoverCardDelegate* cardDelegate() const { return m_delegate; }
    // Card width in pixels and cover height in lines; re-lays the cards out.
    void setCardSize(int width, int pictureLines);

signals:
    void deleteRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TCoverCardDelegate* m_delegate;
};
