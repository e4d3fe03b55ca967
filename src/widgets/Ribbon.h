#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QFrame;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QVBoxLayout;
class TRibbonTab;

// An Office-style ribbon: a row of tab captions over the group strip of the
// current tab. Minimised (showTabGroups false) only the caption row shows;
// clicking a caption then opens that tab's groups as a popup, which closes
// again as soon as one of its commands runs. Double-clicking a caption or the
// arrow at the right of the row switches between the two modes. All colours
// come from the palette, so the ribbon follows the skin.
class TRibbon : public QWidget {
    Q_OBJECT

public:
    explicit TRibbon(QWidget* parent = nullptr);

    TRibbonTab* addTab(const QString& caption);
    int count() const { return m_tabs.size(); }
    TRibbonTab* tab(int index) const { return m_tabs.value(index); }

    int currentIndex() const;
    void setCurrentIndex(int index);

    void setTabVisible(int index, bool visible);
    bool isTabVisible(int index) const;

    void setShowTabGroups(bool show);
    bool showTabGroups() const { return m_showTabGroups; }

    // The caption row, for callers (and tests) that need a tab's position.
    QTabBar* tabBar() const { return m_tabBar; }
    bool isGroupsPopupVisible() const;

signals:
    void currentChanged(int index);
    void showTabGroupsChanged(bool show);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildCaptionRow();
    void buildPopup();
    void onTabClicked(int index);
    void onCurrentTabChanged(int index);
    void showGroupsPopup();
    void hideGroupsPopup();
    void dockGroups();
    void updateToggleButton();
    void styleCaptionRow();

    QVBoxLayout* m_layout = nullptr;
    QTabBar* m_tabBar = nullptr;
    QToolButton* m_toggle = nullptr;
    QStackedWidget* m_groups = nullptr;
    QFrame* m_popup = nullptr;
    QVBoxLayout* m_popupLayout = nullptr;
    QList<TRibbonTab*> m_tabs;
    bool m_showTabGroups = true;
    // A click on the current caption that closed the popup must not reopen it.
    int m_ignoreClickOn = -1;
};
