#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QScrollArea;
class TRibbonGroup;

// The group strip of one ribbon tab: its groups side by side from the left.
// When the tab is narrower than its groups at full size, groups step down a
// size level (see TRibbonGroup) until they fit: first to small buttons with
// text, then to icons, then to a drop-down button; groups of a higher shrink
// rank give way first, then those on the right. Only a tab too narrow even for
// drop-down buttons scrolls sideways.
class TRibbonTab : public QWidget {
    Q_OBJECT

public:
    explicit TRibbonTab(const QString& caption, QWidget* parent = nullptr);

    QString caption() const { return m_caption; }

    TRibbonGroup* addGroup(const QString& caption);
    int groupCount() const { return m_groups.size(); }
    TRibbonGroup* group(int index) const { return m_groups.value(index); }

    // The strip's width with every group at full size.
    int fullWidth() const;

signals:
    // A command of one of the tab's groups ran.
    void commandTriggered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateHeight();
    void fitGroups();
    int stripWidth(const QList<int>& levels) const;
    QList<int> shrinkOrder() const;

    QString m_caption;
    QWidget* m_strip = nullptr;
    QScrollArea* m_scroll = nullptr;
    QHBoxLayout* m_layout = nullptr;
    QList<TRibbonGroup*> m_groups;
};
