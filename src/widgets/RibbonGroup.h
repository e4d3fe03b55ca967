#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

class QAction;
class QHBoxLayout;
class QMenu;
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
//
// When the ribbon is short of room the tab lowers a group's size level:
// Large as built; Medium, every button small with its text; Small, every
// button an icon with its text as tooltip; Collapsed, the whole group one
// drop-down button that lists its commands. Each level has its own buttons,
// so the width of any level is known without laying the group out again.
class TRibbonGroup : public QWidget {
    Q_OBJECT

public:
    enum TSizeLevel { Large, Medium, Small, Collapsed };
    static constexpr int LevelCount = 4;

    explicit TRibbonGroup(const QString& caption, QWidget* parent = nullptr);

    QString caption() const { return m_caption; }

    // The buttons of the Large level; the other levels get their own.
    QToolButton* addLargeButton(QAction* action);
    QToolButton* addSmallButton(QAction* action);
    void addSeparator();

    // The group's commands in the order they were added.
    QList<QAction*> commands() const;

    TSizeLevel level() const { return m_level; }
    void setLevel(TSizeLevel level);
    // The group's width at a level, caption included.
    int widthAt(TSizeLevel level) const;

    // Groups of a higher rank give way first when the ribbon is short of room
    // (default 0): the ones whose commands are used least.
    int shrinkRank() const { return m_shrinkRank; }
    void setShrinkRank(int rank);

    // The collapsed group's button; its menu is filled as it opens.
    QToolButton* dropDownButton() const { return m_dropDown; }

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
    // The buttons of one level, in columns.
    struct TPage {
        QWidget* widget = nullptr;
        QHBoxLayout* columns = nullptr;
        QVBoxLayout* smallColumn = nullptr;
        int smallColumnCount = 0;
    };

    void buildPages();
    void buildDropDown();
    QToolButton* addButton(TSizeLevel level, QAction* action, bool large);
    QToolButton* createButton(QWidget* parent, QAction* action, bool large,
                              Qt::ToolButtonStyle style);
    void followAction(QToolButton* button, QAction* action);
    void applyPopupMode(QToolButton* button, QAction* action) const;
    void updateOwnVisibility();
    void updateMargins();
    QMargins marginsAt(TSizeLevel level) const;
    QVBoxLayout* smallColumnWithRoom(TPage& page);
    int captionHeight() const;
    int captionWidth() const;
    void fillDropDownMenu();
    QMenu* splitCommandMenu(QAction* action);

    static constexpr int SmallButtonsPerColumn = 3;

    QString m_caption;
    TPage m_pages[Collapsed];
    QWidget* m_collapsedPage = nullptr;
    QToolButton* m_dropDown = nullptr;
    QMenu* m_dropDownMenu = nullptr;
    QHash<QAction*, QMenu*> m_splitMenus;
    QList<QAction*> m_commands; // nullptr: a separator
    QList<QToolButton*> m_buttons;
    TSizeLevel m_level = Large;
    int m_shrinkRank = 0;
    bool m_wantVisible = true;
};
