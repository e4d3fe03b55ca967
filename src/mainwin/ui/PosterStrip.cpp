/*
 * Builds the poster tab for one film. load reads the film's posters from the database into
 * m_pictures and adds one thumbnail per picture in the same order, so list row i is m_pictures[i].
 * Every command that changes posters writes through the store and then calls load again. The
 * per-picture buttons and menu actions are enabled only while pictures exist. The cover change and
 * the viewer request go out as signals for the owner to handle.
 */
#include "mainwin/ui/PosterStrip.h"

#include "app/UserPrompt.h"
#include "mainwin/ui/FileChooser.h"
#include "model/PosterStore.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Thumbnails fit within 150 by 112 pixels.
const QSize ThumbnailSize(150, 112);

// Decoding at the thumbnail's size keeps a strip of large pictures quick.
QIcon Thumbnail(const TPosterPicture& picture) {
    QImageReader reader(picture.path);
    // With a known size, a 1500x1000 picture decodes straight to 150x100. With an invalid size the
    // reader decodes it at full size.
    if (picture.size.isValid())
        reader.setScaledSize(picture.size.scaled(ThumbnailSize, Qt::KeepAspectRatio));
    return QIcon(QPixmap::fromImage(reader.read()));
}
} // namespace

TPosterStrip::TPosterStrip(TDatabase& database, TUserPrompt& prompt, TFileChooser& chooser,
                           const QString& posterFolder, QWidget* parent)
    : QWidget(parent)
    , m_db(database)
    , m_prompt(prompt)
    , m_chooser(chooser)
    , m_posterFolder(posterFolder) {
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(addButton("btn_Poster_Add", "增加", &TPosterStrip::addPictures, false));
    buttons->addWidget(addButton("btn_Poster_Delete", "删除", &TPosterStrip::deleteSelected, true));
    buttons->addWidget(addButton("btn_Poster_Import", "导入影片文件夹内所有JPG图片",
                                 &TPosterStrip::importFolderPictures, false));
    buttons->addWidget(addButton("btn_Poster_Show", "海报剧照", &TPosterStrip::showViewer, true));
    buttons->addStretch(1);
    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("lbl_PosterCount"));
    buttons->addWidget(m_counter);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lst_Poster"));
    m_list->setViewMode(QListView::IconMode);
    m_list->setFlow(QListView::LeftToRight);
    m_list->setWrapping(false);
    m_list->setMovement(QListView::Static);
    m_list->setIconSize(ThumbnailSize);
    m_list->setSpacing(4);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { showViewer(); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { updateCounter(); });

    m_menu = new QMenu(this);
    addMenuCommand("显示海报剧照", &TPosterStrip::showViewer, true);
    m_menu->addSeparator();
    addMenuCommand("添加图片", &TPosterStrip::addPictures, false);
    addMenuCommand("删除图片", &TPosterStrip::deleteSelected, true);
    addMenuCommand("导入影片文件夹中的所有JPG图片...", &TPosterStrip::importFolderPictures, false);
    m_menu->addSeparator();
    addMenuCommand("设为封面图片", &TPosterStrip::setSelectedAsCover, true);
    addMenuCommand("导出剧照和海报...", &TPosterStrip::exportPictures, true);
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_menu->popup(m_list->viewport()->mapToGlobal(at)); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(buttons);
    layout->addWidget(m_list, 1);
    // Sets the enabled state for the empty strip before any film is loaded.
    updateCommands();
}

QPushButton* TPosterStrip::addButton(const char* name, const char* caption, TCommand command,
                                     bool perPicture) {
    auto* button = new QPushButton(QString::fromUtf8(caption), this);
    button->setObjectName(QLatin1String(name));
    connect(button, &QPushButton::clicked, this, command);
    // Per-picture buttons are collected so updateCommands can turn them off while the strip is
    // empty.
    if (perPicture)
        m_pictureButtons << button;
    return button;
}

void TPosterStrip::addMenuCommand(const char* caption, TCommand command, bool perPicture) {
    QAction* action = m_menu->addAction(QString::fromUtf8(caption), this, command);
    if (perPicture)
        m_pictureActions << action;
}

void TPosterStrip::load(int filmId) {
    // The film id is set after clear, and the list is rebuilt from the database rather than edited
    // in place.
    clear();
    m_filmId = filmId;
    m_pictures = ListFilmPosters(m_db, filmId, m_posterFolder);
    for (const TPosterPicture& picture : m_pictures)
        new QListWidgetItem(Thumbnail(picture), PosterSizeCaption(picture.size), m_list);
    if (!m_pictures.isEmpty())
        m_list->setCurrentRow(0);
    updateCommands();
    emit postersAvailable(!m_pictures.isEmpty());
}

void TPosterStrip::clear() {
    // m_filmId is kept, so the add and import commands still act on the last loaded film.
    m_list->clear();
    m_pictures.clear();
    updateCommands();
}

QString TPosterStrip::counterText() const {
    return m_counter->text();
}

QList<int> TPosterStrip::selectedRows() const {
    QList<int> rows;
    for (const QModelIndex& index : m_list->selectionModel()->selectedIndexes())
        rows << index.row();
    // Ascending order whatever the selection order, so a selection of 3 then 1 gives [1, 3].
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TPosterStrip::selectRows(const QList<int>& rows) {
    m_list->clearSelection();
    // Rows with no item are skipped, so rows out of range are ignored.
    for (int row : rows)
        if (QListWidgetItem* item = m_list->item(row))
            item->setSelected(true);
}

void TPosterStrip::updateCommands() {
    const bool any = !m_pictures.isEmpty();
    for (QPushButton* button : std::as_const(m_pictureButtons))
        button->setEnabled(any);
    for (QAction* action : std::as_const(m_pictureActions))
        action->setEnabled(any);
    updateCounter();
}

void TPosterStrip::updateCounter() {
    if (m_pictures.isEmpty()) {
        m_counter->clear();
        return;
    }
    // Row -1 (no current item) is counted as row 0. For example, current row 2 of 5 pictures shows
    // "3/5".
    const int current = qMax(0, m_list->currentRow());
    m_counter->setText(QString::number(current + 1) + u'/' + QString::number(m_pictures.size()));
}

bool TPosterStrip::ensurePosterFolder() {
    return EnsurePosterFolder(m_posterFolder, m_prompt);
}

void TPosterStrip::addPictures() {
    if (m_filmId < 0)
        return;
    const QStringList files = m_chooser.openPictures(this, FilmSaveDir(m_db, m_filmId));
    // Nothing happens when the user picks no files or the poster folder cannot be ensured.
    if (files.isEmpty() || !ensurePosterFolder())
        return;
    for (const QString& file : files)
        AddPosterFile(m_db, m_filmId, m_posterFolder, file);
    load(m_filmId);
}

void TPosterStrip::deleteSelected() {
    const QList<int> rows = selectedRows();
    if (rows.isEmpty()) {
        m_prompt.hint(QStringLiteral("请选择需要删除的海报剧照！"));
        return;
    }
    if (!m_prompt.askYesNo(QStringLiteral("提示"), QStringLiteral("是否确定删除选择的海报剧照？")))
        return;
    for (int row : rows)
        DeletePoster(m_db, m_filmId, m_pictures.at(row).fileName);
    load(m_filmId);
}

void TPosterStrip::importFolderPictures() {
    if (m_filmId < 0)
        return;
    if (ImportSaveDirPosters(m_db, m_filmId, m_posterFolder, m_prompt))
        load(m_filmId);
}

void TPosterStrip::setSelectedAsCover() {
    const QList<int> rows = selectedRows();
    if (rows.isEmpty()) {
        m_prompt.hint(QStringLiteral("请先选择海报剧照！"));
        return;
    }
    // Exactly one poster must be selected to become the cover.
    if (rows.size() > 1) {
        m_prompt.hint(QStringLiteral("只能选择一张海报剧照设为封面图片！"));
        return;
    }
    if (ReplaceCoverFromFile(m_db, m_filmId, m_pictures.at(rows.first()).path, m_prompt))
        emit coverChanged(m_filmId);
}

void TPosterStrip::exportPictures() {
    if (m_pictures.isEmpty())
        return;
    // The folder chooser starts in the film's save folder.
    const QString folder = m_chooser.chooseFolder(this, FilmSaveDir(m_db, m_filmId));
    if (!folder.isEmpty())
        ExportPosters(m_db, m_filmId, m_posterFolder, folder, m_prompt);
}

void TPosterStrip::showViewer() {
    if (m_filmId < 0)
        return;
    // Without a current row the viewer opens at the first poster.
    emit viewerRequested(m_filmId, qMax(0, m_list->currentRow()));
}
