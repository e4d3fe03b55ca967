#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QScrollArea;
class TRibbonGroup;

// The group strip of one ribbon tab: its groups side by side from the left.
class TRibbonTab : public QWidget {
    Q_OBJECT

public:
    explicit TRibbonTab(const QString& caption, QWidget* parent = nullptr);

    QString caption() const { return m_caption; }

    TRibbonGroup* addGroup(const QString& caption);
    int groupCount() const { return m_groups.size(); }
    TRibbonGroup* group(int index) const { return m_groups.value(index); }

signals:
    // A command of one of the tab's groups ran.
    void commandTriggered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateHeight();

    QString m_caption;
    QWidget* m_strip = nullptr;
    QScrollArea* m_scroll = nullptr;
    QHBoxLayout* m_layout = nullptr;
    QList<TRibbonGroup*> m_groups;
};
