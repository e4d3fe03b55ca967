#pragma once

#include <QWidget>

class QComboBox;
class QTabWidget;
class QTreeWidget;
class TAwardsClassPanel;
class TDatabase;
class TStoragePanel;
struct TStatusSettings;

// The main window's left panel: the three classification tabs (standard
// tree, my categories, awards), the storage panel of the current film, and the
// archive and hard-disk filters. It only builds and holds the widgets; the
// window connects them to its commands.
class TClassificationPanel : public QWidget {
    Q_OBJECT

public:
    TClassificationPanel(TDatabase& database, QWidget* parent = nullptr);

    QTabWidget* tabs() const { return m_tabs; }
    QTreeWidget* standardTree() const { return m_standardTree; }
    QTreeWidget* customTree() const { return m_customTree; }
    TAwardsClassPanel* awardsPanel() const { return m_awardsPanel; }
    TStoragePanel* storagePanel() const { return m_storage; }
    QComboBox* archiveBox() const { return m_archiveBox; }
    QComboBox* hardDiskBox() const { return m_hardDiskBox; }

    // Keeps all three tabs in sight in the font they are shown in.
    void fitTabs();

    // The tab, the tree nodes and the filter choices of the last run (the
    // filters list the catalogue's archives and the disks holding copies).
    // The widgets' change signals are held back meanwhile.
    void restoreState(const TStatusSettings& state, TDatabase& database);
    void captureState(TStatusSettings& state) const;
    // Reads the archive and hard-disk choices again (the lists were edited),
    // keeping the chosen names that are still there.
    void refillFilters(TDatabase& database);

private:
    QTabWidget* m_tabs;
    QTreeWidget* m_standardTree;
    QTreeWidget* m_customTree;
    TAwardsClassPanel* m_awardsPanel;
    TStoragePanel* m_storage;
    QComboBox* m_archiveBox;
    QComboBox* m_hardDiskBox;
};
