/*
 * Builds one set of the copy pages and fills a single page from the database when asked. The
 * constructor builds all five pages in Page order into m_pages, and every object name ends in the
 * suffix so that two sets can live in one window. The pages are only parented to the given widget;
 * whoever owns the tab control places them. load dispatches on the page index, and each loader
 * empties its controls before reading. A film with no data for that page therefore shows a blank
 * page rather than the previous film's values. clear empties every page at once without touching
 * the database.
 */
#include "mainwin/ui/CopyTabPages.h"

#include "mainwin/FilmDetails.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The order of these nine captions must match the values array in loadMediaData, because the
// labels are filled by position.
const char* const MediaCaptions[] = {"媒体文件：", "封装格式：", "平均码率：",
                                     "最大码率：", "分辨率：",   "帧率：",
                                     "视频编码：", "画面比例：", "扫描方式："};

// A flat list with no root decoration. Uniform row heights let the view skip measuring each row,
// and the last column takes the remaining width.
QTreeWidget* MakeList(const QString& name, const QStringList& headers, QWidget* parent) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setHeaderLabels(headers);
    list->setUniformRowHeights(true);
    list->header()->setStretchLastSection(true);
    return list;
}

// Plain-text format shows names that contain markup characters literally, and the text can still
// be selected and copied with the mouse.
QLabel* MakeValue(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setMinimumWidth(1); // a long file name is cut, the window keeps its width
    return label;
}
} // namespace

// With the parent widget as its QObject parent, this object lives exactly as long as the widget
// its pages belong to.
TCopyTabPages::TCopyTabPages(const QString& suffix, QWidget* parent)
    : QObject(parent)
    , m_suffix(suffix) {
    m_pages[MediaData] = buildMediaData(parent);
    m_pages[MediaFiles] = buildMediaFiles(parent);
    m_pages[WatchRecords] = buildWatchRecords(parent);
    m_nfo = buildText(QStringLiteral("mem_Nfo"), parent);
    m_pages[Nfo] = m_nfo;
    // NFO files are laid out for a fixed-width font.
    m_nfo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_notes = buildText(QStringLiteral("mem_Notes"), parent);
    m_pages[Notes] = m_notes;
}

// Captions follow the Page enum's order. Any index outside 0..4, including PageCount, gives an
// empty string.
QString TCopyTabPages::caption(int page) {
    static const char* const captions[] = {"媒体规格", "媒体文件", "观看记录", "NFO信息", "备注"};
    return page >= 0 && page < PageCount ? QString::fromUtf8(captions[page]) : QString();
}

QWidget* TCopyTabPages::buildMediaData(QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("tab_MediaData") + m_suffix);
    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setVerticalSpacing(2);
    // Each caption adds one label to m_mediaValues, in caption order; loadMediaData indexes that
    // list.
    for (const char* caption : MediaCaptions) {
        m_mediaValues << MakeValue(page);
        form->addRow(QString::fromUtf8(caption), m_mediaValues.last());
    }
    // The %1 puts the suffix inside the name: "lst_Coll" + suffix + "_AudioList".
    m_audio = MakeList(QStringLiteral("lst_Coll%1_AudioList").arg(m_suffix),
                       {QStringLiteral("音轨"), QStringLiteral("语言"), QStringLiteral("格式"),
                        QStringLiteral("声道"), QStringLiteral("码率")},
                       page);
    auto* layout = new QHBoxLayout(page);
    // The stretch factors give the form two fifths of the width and the audio list three fifths.
    layout->addLayout(form, 2);
    layout->addWidget(m_audio, 3);
    return page;
}

QWidget* TCopyTabPages::buildMediaFiles(QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("tab_MediaFiles") + m_suffix);
    m_saveDir = MakeValue(page);
    m_saveDir->setObjectName(QStringLiteral("lbl_SaveDir") + m_suffix);
    auto* change = new QPushButton(QStringLiteral("更改保存路径"), page);
    change->setObjectName(QStringLiteral("btn_ChangeSaveDir") + m_suffix);
    // The button only forwards to changeSaveDirRequested; changing the path is left to whoever is
    // connected to the signal.
    connect(change, &QPushButton::clicked, this, &TCopyTabPages::changeSaveDirRequested);
    auto* top = new QHBoxLayout;
    top->addWidget(m_saveDir, 1);
    top->addWidget(change);
    m_files =
        MakeList(QStringLiteral("lst_coll%1_FileList").arg(m_suffix),
                 {QStringLiteral("文件名"), QStringLiteral("大小"), QStringLiteral("路径")}, page);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(m_files, 1);
    return page;
}

QWidget* TCopyTabPages::buildWatchRecords(QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("tab_Watch") + m_suffix);
    m_watch = MakeList(QStringLiteral("lst_Watch") + m_suffix,
                       {QStringLiteral("观看日期"), QStringLiteral("备注")}, page);
    auto* buttons = new QVBoxLayout;
    // Adding, editing and deleting watch records comes with the watch-record
    // dialog; until then the list is shown read-only.
    for (const char* caption : {"增加", "编辑", "删除"}) {
        auto* button = new QPushButton(QString::fromUtf8(caption), page);
        button->setEnabled(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(m_watch, 1);
    layout->addLayout(buttons);
    return page;
}

QPlainTextEdit* TCopyTabPages::buildText(const QString& name, QWidget* parent) {
    auto* text = new QPlainTextEdit(parent);
    text->setObjectName(name + m_suffix);
    text->setReadOnly(true);
    return text;
}

// An unknown page index, such as PageCount, leaves every page unchanged.
void TCopyTabPages::load(int page, TDatabase& database, int filmId) {
    switch (page) {
    case MediaData:
        loadMediaData(database, filmId);
        break;
    case MediaFiles:
        loadMediaFiles(database, filmId);
        break;
    case WatchRecords:
        loadWatchRecords(database, filmId);
        break;
    case Nfo:
        m_nfo->setPlainText(LoadCopyNfo(database, filmId));
        break;
    case Notes:
        m_notes->setPlainText(LoadCopyNotes(database, filmId));
        break;
    default:
        break;
    }
}

void TCopyTabPages::loadMediaData(TDatabase& database, int filmId) {
    // The page is cleared first, so a film without media data shows empty labels and an empty
    // audio list.
    for (QLabel* value : std::as_const(m_mediaValues))
        value->clear();
    m_audio->clear();
    const std::optional<TMediaData> technical = LoadMediaData(database, filmId);
    if (!technical)
        return;
    // These values are in the MediaCaptions order. The loop below runs over m_mediaValues, which
    // has exactly these nine entries.
    const QString values[] = {
        technical->mediaFile,         technical->format,      technical->overallBitRate,
        technical->overallBitRateMax, technical->dpi,         technical->frameRate,
        technical->videoCodec,        technical->aspectRatio, technical->scanType};
    for (int i = 0; i < m_mediaValues.size(); ++i)
        m_mediaValues[i]->setText(values[i]);
    // One row per audio track, in the order the tracks were loaded, with the track number shown as
    // text.
    for (const TAudioTrack& track : technical->audio)
        new QTreeWidgetItem(m_audio, {QString::number(track.number), track.language, track.format,
                                      track.channel, track.bitRate});
}

void TCopyTabPages::loadMediaFiles(TDatabase& database, int filmId) {
    m_saveDir->clear();
    m_files->clear();
    const std::optional<TMediaFiles> files = LoadMediaFiles(database, filmId);
    if (!files)
        return;
    // The "保存路径：" prefix is shown only when file data exists; otherwise the label stays empty.
    m_saveDir->setText(QStringLiteral("保存路径：") + files->saveDir);
    QFileIconProvider icons;
    for (const TShownMediaFile& file : files->files) {
        auto* item = new QTreeWidgetItem(m_files, {file.fileName, file.displaySize, file.folder});
        item->setToolTip(0, file.fullPath);
        // Column 0 carries the full path both as a tooltip and in Qt::UserRole, so a reader of the
        // list can get the path without rebuilding it from the columns.
        item->setData(0, Qt::UserRole, file.fullPath);
        // The type's icon only: the file itself may be on a disk that is not attached.
        item->setIcon(0, icons.icon(QFileInfo(file.fileName)));
    }
}

void TCopyTabPages::loadWatchRecords(TDatabase& database, int filmId) {
    m_watch->clear();
    for (const TWatchRecord& record : LoadWatchRecords(database, filmId))
        new QTreeWidgetItem(m_watch,
                            {record.date.toString(QStringLiteral("yyyy-MM-dd")), record.note});
}

void TCopyTabPages::clear() {
    for (QLabel* value : std::as_const(m_mediaValues))
        value->clear();
    m_audio->clear();
    m_saveDir->clear();
    m_files->clear();
    m_watch->clear();
    m_nfo->clear();
    m_notes->clear();
}
