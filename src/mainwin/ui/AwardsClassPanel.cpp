/*
 * The tab is filled as a cascade. fillAwards fills the awards and calls onAwardChanged, which
 * lists the award's periods and calls rebuildGrid. rebuildGrid lists the rows and selects the
 * first, and that selection emits the row's classification through onRowChosen. m_filling is set
 * around every fill the code makes itself, so the index-changed signals that clear() and addItem()
 * raise do not restart the cascade halfway. Changing the view, kind or period rebuilds only the
 * list.
 */
#include "mainwin/ui/AwardsClassPanel.h"

#include "mainwin/AwardsClassification.h"

#include <QComboBox>
#include <QFormLayout>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// Each list item keeps its row's ID under this role, and onRowChosen reads it back.
constexpr int IdRole = Qt::UserRole + 1;

QComboBox* MakeBox(const char* name, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

TAwardsClassPanel::TAwardsClassPanel(TDatabase& database, QWidget* parent)
    : QWidget(parent)
    , m_database(database)
    , m_award(MakeBox("cbb_Awards", this))
    , m_view(MakeBox("cbb_AwardsView", this))
    , m_kind(MakeBox("cbb_AwardsKind", this))
    , m_period(MakeBox("cbb_AwardsPeriod", this))
    , m_grid(new QListWidget(this)) {
    m_grid->setObjectName(QStringLiteral("lst_AwardsGrid"));
    m_view->addItems({QStringLiteral("按届查看"), QStringLiteral("按奖项查看")});
    // The items are added in enum order, so the current index converts straight to TAwardsKind.
    // The view's two items convert to TAwardsView the same way.
    m_kind->addItems({AwardsKindText(TAwardsKind::All), AwardsKindText(TAwardsKind::Won),
                      AwardsKindText(TAwardsKind::Nominated)});
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("奖项："), m_award);
    form->addRow(QStringLiteral("查看方式："), m_view);
    form->addRow(QStringLiteral("类别："), m_kind);
    form->addRow(QStringLiteral("届："), m_period);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 4, 2, 2);
    layout->addLayout(form);
    layout->addWidget(m_grid, 1);

    connect(m_award, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            onAwardChanged();
    });
    for (QComboBox* box : {m_view, m_kind, m_period})
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_filling)
                rebuildGrid();
        });
    connect(m_grid, &QListWidget::currentRowChanged, this, [this] {
        if (!m_filling)
            onRowChosen();
    });
}

void TAwardsClassPanel::fillAwards() {
    m_filling = true;
    m_award->clear();
    for (const TAwardsChoice& award : AwardChoices(m_database))
        m_award->addItem(award.name, award.id);
    // With no awards there is no current entry, and rebuildGrid then lists nothing.
    m_award->setCurrentIndex(m_award->count() > 0 ? 0 : -1);
    m_filling = false;
    onAwardChanged();
}

void TAwardsClassPanel::onAwardChanged() {
    m_filling = true;
    m_period->clear();
    // Period ID 0 is the "所有" entry, passed to AwardGridRows when no single period is chosen.
    m_period->addItem(QStringLiteral("所有"), 0);
    for (const TAwardsChoice& period : AwardPeriods(m_database, m_award->currentData().toInt()))
        m_period->addItem(period.name, period.id);
    m_period->setCurrentIndex(0);
    m_filling = false;
    rebuildGrid();
}

void TAwardsClassPanel::rebuildGrid() {
    const auto view = TAwardsView(m_view->currentIndex());
    // The period narrows only the by-category view. In the by-period view the rows are themselves
    // periods, so the drop-down is disabled, though its value is still passed along.
    m_period->setEnabled(view == TAwardsView::ByCategory);
    m_filling = true;
    m_grid->clear();
    if (m_award->currentIndex() >= 0)
        for (const TAwardsChoice& row :
             AwardGridRows(m_database, m_award->currentData().toInt(), view,
                           TAwardsKind(m_kind->currentIndex()), m_period->currentData().toInt())) {
            auto* item = new QListWidgetItem(row.name, m_grid);
            item->setData(IdRole, row.id);
        }
    m_filling = false;
    // This selection is made after m_filling is reset, so the currentRowChanged it raises reaches
    // onRowChosen and emits the first row's classification.
    if (m_grid->count() > 0)
        m_grid->setCurrentRow(0); // the first row is chosen after each fill
}

void TAwardsClassPanel::onRowChosen() {
    const QListWidgetItem* item = m_grid->currentItem();
    if (!item)
        return;
    const auto view = TAwardsView(m_view->currentIndex());
    const auto kind = TAwardsKind(m_kind->currentIndex());
    // In the by-period view a row is a period, so the caption joins award, period and kind with
    // "-". A category row's caption is its own text.
    const QString caption =
        view == TAwardsView::ByPeriod
            ? m_award->currentText() + u'-' + item->text() + u'-' + AwardsKindText(kind)
            : item->text();
    emit classificationChosen(AwardRowClassification(m_database, m_award->currentData().toInt(),
                                                     view, kind, item->data(IdRole).toInt(),
                                                     m_period->currentData().toInt(), caption));
}
