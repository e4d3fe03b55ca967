/*
 * Builds the tab that shows a film's directors and actors in two read-only grids. Each grid has a
 * photo, an English name and a name column. show refills both grids from person lists, and clear
 * empties them. Each row's photo cell keeps the person's id under Qt::UserRole.
 */
#include "mainwin/ui/PeoplePage.h"

#include "mainwin/FilmDetails.h"
#include "model/CoverStore.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// 36 by 48 pixels. The grid sizes below are derived from it.
const QSize PhotoSize(36, 48);

QTableWidget* MakeGrid(const QString& name, QWidget* parent) {
    auto* grid = new QTableWidget(0, 3, parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(
        {QStringLiteral("照片"), QStringLiteral("英文名"), QStringLiteral("姓名")});
    grid->verticalHeader()->hide();
    // Rows are 52 pixels high (48 + 4) and the photo column is 48 pixels wide (36 + 12), leaving
    // room around a scaled photo.
    grid->verticalHeader()->setDefaultSectionSize(PhotoSize.height() + 4);
    grid->setIconSize(PhotoSize);
    grid->setColumnWidth(0, PhotoSize.width() + 12);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    return grid;
}

void Fill(QTableWidget* grid, const QList<TFilmPerson>& people) {
    // The row count is set before filling, so the previous film's rows beyond the new count are
    // dropped.
    grid->setRowCount(int(people.size()));
    for (int row = 0; row < people.size(); ++row) {
        const TFilmPerson& person = people[row];
        auto* photo = new QTableWidgetItem;
        const QImage picture = DecodeJpeg(person.photo);
        // A photo that is empty or fails to decode leaves the cell without an icon. The item is
        // still created, so it still carries the person's id.
        if (!picture.isNull())
            photo->setIcon(QPixmap::fromImage(
                picture.scaled(PhotoSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        photo->setData(Qt::UserRole, person.id);
        grid->setItem(row, 0, photo);
        grid->setItem(row, 1, new QTableWidgetItem(person.englishName));
        grid->setItem(row, 2, new QTableWidgetItem(person.name));
    }
}

QWidget* Titled(const QString& title, QWidget* grid, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(title, box));
    // Stretch factor 1 lets the grid take all the height below the title label.
    layout->addWidget(grid, 1);
    return box;
}
} // namespace

TPeoplePage::TPeoplePage(QWidget* parent)
    : QWidget(parent)
    , m_directors(MakeGrid(QStringLiteral("grd_Directors"), this))
    , m_actors(MakeGrid(QStringLiteral("grd_Actors"), this)) {
    setObjectName(QStringLiteral("tab_People"));
    auto* layout = new QHBoxLayout(this);
    // Stretch factors of 1 and 2 give the directors one third of the width and the actors two
    // thirds.
    layout->addWidget(Titled(QStringLiteral("导演"), m_directors, this), 1);
    layout->addWidget(Titled(QStringLiteral("演员"), m_actors, this), 2);
}

void TPeoplePage::show(const QList<TFilmPerson>& directors, const QList<TFilmPerson>& actors) {
    Fill(m_directors, directors);
    Fill(m_actors, actors);
}

void TPeoplePage::clear() {
    m_directors->setRowCount(0);
    m_actors->setRowCount(0);
}
