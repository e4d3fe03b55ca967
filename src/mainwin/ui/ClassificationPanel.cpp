/*
 * Builds the main window's left panel and moves its tab, tree-node and filter choices to and from
 * the status settings. The constructor gives each tree one root node and makes it current, so a
 * tree has a current node before anything else happens. restoreState and captureState form a pair
 * over the same settings fields: the tab index, each tree's absolute node index and each combo
 * box's index, where 0 is the leading "所有" entry. refillFilters rebuilds the combo boxes but
 * matches the old choice by name, not by index. Every rebuild holds back signals, so connected
 * commands do not run while the widgets are being refilled.
 */
#include "mainwin/ui/ClassificationPanel.h"

#include "app/Settings.h"
#include "mainwin/FilterChoices.h"
#include "mainwin/ui/AwardsClassPanel.h"
#include "mainwin/ui/ClassTree.h"
#include "mainwin/ui/StoragePanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

// The awards panel and both trees get no parent here; addTab reparents them to the tab widget.
TClassificationPanel::TClassificationPanel(TDatabase& database, QWidget* parent)
    : QWidget(parent)
    , m_tabs(new QTabWidget(this))
    , m_standardTree(new QTreeWidget)
    , m_customTree(new QTreeWidget)
    , m_awardsPanel(new TAwardsClassPanel(database))
    , m_storage(new TStoragePanel(this)) {
    setObjectName(QStringLiteral("pnl_left_film"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 0, 4);
    m_tabs->setObjectName(QStringLiteral("cxPC_Class"));
    m_standardTree->setObjectName(QStringLiteral("tv_Standard"));
    m_customTree->setObjectName(QStringLiteral("tv_Custom"));
    // Each tree starts with one root node made current, so currentItem() is not null before the
    // trees are filled.
    for (QTreeWidget* tree : {m_standardTree, m_customTree}) {
        tree->setHeaderHidden(true);
        auto* root = new QTreeWidgetItem(tree, {QStringLiteral("所有影片")});
        tree->setCurrentItem(root);
    }
    m_tabs->addTab(m_standardTree, QStringLiteral("标准分类"));
    m_tabs->addTab(m_customTree, QStringLiteral("我的分类"));
    m_tabs->addTab(m_awardsPanel, QStringLiteral("获奖影片"));
    // Without scroll buttons, fitTabs keeps all the tabs visible by widening the panel instead.
    m_tabs->setUsesScrollButtons(false);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(m_storage);

    auto* filters = new QWidget(this);
    auto* grid = new QGridLayout(filters);
    grid->setContentsMargins(0, 0, 0, 0);
    m_archiveBox = new QComboBox(filters);
    m_archiveBox->setObjectName(QStringLiteral("cbb_Film_ARCHIVE"));
    m_hardDiskBox = new QComboBox(filters);
    m_hardDiskBox->setObjectName(QStringLiteral("cbb_Film_HDList"));
    grid->addWidget(new QLabel(QStringLiteral("归档："), filters), 0, 0);
    grid->addWidget(m_archiveBox, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("硬盘："), filters), 1, 0);
    grid->addWidget(m_hardDiskBox, 1, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(filters);
}

void TClassificationPanel::fitTabs() {
    // The extra 4 pixels match the layout's left margin; the right margin is 0.
    setMinimumWidth(m_tabs->tabBar()->sizeHint().width() + 4);
}

void TClassificationPanel::restoreState(const TStatusSettings& state, TDatabase& database) {
    // Clamps a stored tab that no longer exists: with three tabs, a stored 5 becomes 2 and a
    // stored -1 becomes 0.
    m_tabs->setCurrentIndex(qBound(0, state.classFilm, m_tabs->count() - 1));
    const auto restoreNode = [](QTreeWidget* tree, int index) {
        // Blocking the tree's signals means setting the current node does not emit
        // currentItemChanged to the window's commands.
        const QSignalBlocker quiet(tree);
        // A negative stored index maps to the root. An index past the end gives nullptr, and the
        // first top-level node is used instead.
        QTreeWidgetItem* item = NodeAtAbsoluteIndex(*tree, qMax(0, index));
        if (!item)
            item = tree->topLevelItem(0);
        tree->setCurrentItem(item);
        if (item)
            tree->scrollToItem(item);
    };
    restoreNode(m_standardTree, state.classFilmStandard);
    restoreNode(m_customTree, state.classFilmCustom);
    const auto fill = [](QComboBox* box, const QStringList& names, int stored) {
        const QSignalBlocker quiet(box);
        box->clear();
        box->addItem(QStringLiteral("所有"));
        box->addItems(names);
        // An out-of-range stored index falls back to 0, "所有". For example, with two names the
        // count is 3, so a stored 4 gives 0.
        box->setCurrentIndex(stored >= 0 && stored < box->count() ? stored : 0);
    };
    fill(m_archiveBox, ArchiveChoices(database), state.filmArchive);
    fill(m_hardDiskBox, HardDiskChoices(database), state.filmHDList);
}

void TClassificationPanel::refillFilters(TDatabase& database) {
    const auto refill = [](QComboBox* box, const QStringList& names) {
        const QSignalBlocker quiet(box);
        // Index 0 is "所有". It is recorded as an empty name, so after the refill it is chosen again
        // as index 0.
        const QString chosen = box->currentIndex() > 0 ? box->currentText() : QString();
        box->clear();
        box->addItem(QStringLiteral("所有"));
        box->addItems(names);
        // The combo box's index is the name's list index plus 1, because "所有" comes first. A name
        // still at list index 1 gives 2. A name that has gone gives indexOf -1, so the result is
        // 0.
        const int index = chosen.isEmpty() ? 0 : int(names.indexOf(chosen)) + 1;
        box->setCurrentIndex(qMax(0, index));
    };
    refill(m_archiveBox, ArchiveChoices(database));
    refill(m_hardDiskBox, HardDiskChoices(database));
}

void TClassificationPanel::captureState(TStatusSettings& state) const {
    state.classFilm = m_tabs->currentIndex();
    state.filmHDList = m_hardDiskBox->currentIndex();
    state.filmArchive = m_archiveBox->currentIndex();
    // With no current node this stores -1, which restoreState's qMax turns back into the root.
    state.classFilmStandard = AbsoluteNodeIndex(*m_standardTree, m_standardTree->currentItem());
    state.classFilmCustom = AbsoluteNodeIndex(*m_customTree, m_customTree->currentItem());
}
