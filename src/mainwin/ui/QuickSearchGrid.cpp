#include "mainwin/ui/QuickSearchGrid.h"

#include "mainwin/QuickSearch.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace {

constexpr int IdRole = Qt::UserRole + 1;

QString CapacityText(const QVariant& capacity) {
    if (!capacity.isValid())
        return {};
    return QString::number(capacity.toDouble(), 'f', 2);
}

} // namespace

TQuickSearchGrid::TQuickSearchGrid(QWidget* parent)
    : QTableWidget(parent) {
    setObjectName(QStringLiteral("cxDBTB_film_search"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setStretchLastSection(true);
    setFrameShape(QFrame::Box);
    hide();
    connect(this, &QAbstractItemView::doubleClicked, this, [this] {
        if (currentId() >= 0)
            emit activated(currentId());
    });
}

void TQuickSearchGrid::setRows(const QStringList& headers, const QList<QStringList>& cells,
                               const QList<int>& ids) {
    clear();
    setColumnCount(int(headers.size()));
    setHorizontalHeaderLabels(headers);
    setRowCount(int(cells.size()));
    for (int row = 0; row < cells.size(); ++row)
        for (int column = 0; column < headers.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[row].value(column));
            item->setData(IdRole, ids[row]);
            setItem(row, column, item);
        }
    resizeColumnsToContents();
    if (rowCount() > 0)
        setCurrentCell(0, 0);
}

void TQuickSearchGrid::showFilms(const QList<TFilmSearchRow>& rows) {
    QList<QStringList> cells;
    QList<int> ids;
    for (const TFilmSearchRow& row : rows) {
        cells << QStringList{
            QString::number(row.sortNo), row.title,  row.titleCn,    row.filmYear, row.media,
            CapacityText(row.capacity),  row.hdName, row.filmVersion};
        ids << row.id;
    }
    setRows({QStringLiteral("序号"), QStringLiteral("片名"), QStringLiteral("中文名"),
             QStringLiteral("年份"), QStringLiteral("媒体格式"), QStringLiteral("容量"),
             QStringLiteral("卷标"), QStringLiteral("影片版本")},
            cells, ids);
}

void TQuickSearchGrid::showPeople(const QList<TPersonSearchRow>& rows) {
    QList<QStringList> cells;
    QList<int> ids;
    for (const TPersonSearchRow& row : rows) {
        cells << QStringList{row.name, row.englishName};
        ids << row.id;
    }
    setRows({QStringLiteral("中文名"), QStringLiteral("英文名")}, cells, ids);
}

int TQuickSearchGrid::currentId() const {
    const QTableWidgetItem* item = currentItem();
    return item ? item->data(IdRole).toInt() : -1;
}

void TQuickSearchGrid::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (currentId() >= 0)
            emit activated(currentId());
        return;
    case Qt::Key_Escape:
        emit escapePressed();
        return;
    case Qt::Key_Backspace:
        emit backspacePressed();
        return;
    default:
        QTableWidget::keyPressEvent(event);
    }
}
