#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QAction;
class QHBoxLayout;
class QToolButton;
class QVBoxLayout;

// One group of a ribbon tab: large buttons (icon above text) and columns of up
// to three small buttons (icon beside text), with the group's caption drawn
// under them. Every button shows a QAction and follows it: text, icon,
// enabled and visible state. A group none of whose buttons is visible hides
// itself; setVisible(false) hides it regardless of its buttons.
// An action with a menu gets a drop-down arrow: a split button when the action
// also does something itself, a plain menu button when its dynamic property
// "menuOnly" is true (set it before adding the button).
class TRibbonGroup : public QWidget {
    Q_OBJECT

public:
    explicit TRibbonGroup(const QString& caption, QWidget* parent = nullptr);

    QString caption() const { return m_caption; }

    QToolButton* addLargeButton(QAction* action);
    QToolButton* addSmallButton(QAction* action);
    void addSeparator();

    // Keeps the caller's wish apart from the group's own hiding for lack of
    // visible buttons, so that neither undoes the other.
    void setVisible(bool visible) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A button's action (or an action of its drop-down menu) was triggered.
    void commandTriggered();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum class TButtonSize { Large, Small };

    QToolButton* createButton(QAction* action, TButtonSize size);
    void followAction(QToolButton* button, QAction* action);
    void applyPopupMode(QToolButton* button, QAction* action) const;
    void updateOwnVisibility();
    void updateCaptionSpace();
    QVBoxLayout* smallColumnWithRoom();
    int captionHeight() const;

    static constexpr int SmallButtonsPerColumn = 3;

    QString m_caption;
    QHBoxLayout* m_columns = nullptr;
    QVBoxLayout* m_smallColumn = nullptr;
    int m_smallColumnCount = 0;
    QList<QToolButton*> m_buttons;
    bool m_wantVisible = true;
};
