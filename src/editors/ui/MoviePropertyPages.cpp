/*
 * Builds the nine tabs of the film property editor and moves values both ways between their
 * controls and a TMovieForm. The constructor calls one build function per tab, and each one
 * creates its controls as members with object names and lays them out. setLists stores the
 * reference lists, so showForm can turn stored IDs into combo indexes and collect can turn the
 * chosen indexes back into IDs. showForm remembers the money amounts and poster names it showed.
 * collect uses them so a number the user did not touch keeps the form's full precision. collect
 * therefore expects to read back the same form that showForm last showed.
 */
#include "editors/ui/MoviePropertyPages.h"

#include "editors/ui/SaveModeBox.h"

#include "model/Movies.h"
#include "widgets/FormControls.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Bounding box for poster thumbnails and for the poster list's icon size; images are scaled to fit
// inside it with their aspect ratio kept.
constexpr QSize ThumbnailSize(120, 150);
// Fixed size of the cover label; showFilm scales the cover picture to fit within it.
constexpr QSize CoverSize(200, 280);

// The amount rounded to hundredths, as showForm puts it into a money box: 1234.5678 becomes
// 123456.78, rounds to 123457 and gives 1234.57.
double Rounded2(const TDecimal& amount) {
    return std::round(amount.toDouble() * 100) / 100;
}

// The box's amount at scale 4, or the amount shown when the box still shows it.
TDecimal ReadMoney(const QDoubleSpinBox* box, const TDecimal& shown) {
    // One is added to both sides because qFuzzyCompare fails for values near zero. If the box
    // still shows the rounded amount, the full shown amount comes back, so 1234.5678 is not cut to
    // 1234.57. Otherwise the box's value is scaled to an integer at scale 4, so 12.34 becomes
    // 123400.
    if (qFuzzyCompare(box->value() + 1, Rounded2(shown) + 1))
        return shown;
    return TDecimal(std::llround(box->value() * 10000), 4);
}

// The last item equal to the name; none selected when no item is.
void SelectLast(QComboBox* combo, const QString& name) {
    // The loop runs over every item, so the last equal text wins; an index of -1 leaves the combo
    // with no current item.
    int index = -1;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i) == name)
            index = i;
    combo->setCurrentIndex(index);
}

// Drops every existing row, then adds one top-level item per string list, taking its cells as the
// item's column texts in order.
void FillRows(QTreeWidget* list, const QList<QStringList>& rows) {
    list->clear();
    for (const QStringList& cells : rows)
        list->addTopLevelItem(new QTreeWidgetItem(cells));
}

// One row per person: the caption first, then the ID, the IMDB ID and the Chinese and English
// names, in that order.
QList<QStringList> PeopleRows(const TPersonList& people) {
    QList<QStringList> rows;
    for (const TPerson& person : people)
        rows << QStringList{PersonCaption(person), QString::number(person.ID), person.IMDBID,
                            person.Name_cn, person.Name_en};
    return rows;
}

} // namespace

// The order of the addTab calls fixes each tab's index.
TMoviePropertyPages::TMoviePropertyPages(QWidget* parent)
    : QTabWidget(parent) {
    setObjectName(QStringLiteral("pc_Film"));
    addTab(buildBasic(), QStringLiteral("基本信息"));
    addTab(buildExtra(), QStringLiteral("附加"));
    addTab(buildPlot(), QStringLiteral("剧情介绍"));
    addTab(buildPosters(), QStringLiteral("海报剧照"));
    addTab(buildCollection(), QStringLiteral("收藏信息"));
    addTab(buildClasses(), QStringLiteral("分类信息"));
    addTab(buildMedia(), QStringLiteral("媒体信息"));
    addTab(buildNfo(), QStringLiteral("NFO信息"));
    addTab(buildNotes(), QStringLiteral("备注"));
    // The names follow the addTab order and are read by index up to count(), so a new tab needs
    // its name added here at the same position.
    const char* names[] = {"tab_Basic", "tab_Extra", "tab_Plot", "tab_Posters", "tab_Collection",
                           "tab_Class", "tab_Media", "tab_Nfo",  "tab_Notes"};
    for (int i = 0; i < count(); ++i)
        widget(i)->setObjectName(QLatin1String(names[i]));
}

// The basic tab is a four-column grid (label, field, label, field) beside a column holding the
// cover.
QWidget* TMoviePropertyPages::buildBasic() {
    auto* page = new QWidget;
    title = Edit(page, "edt_Film_Title");
    year = Edit(page, "edt_Film_Year");
    year->setMaximumWidth(80);
    titleCn = Edit(page, "edt_Film_Title_cn");
    titleEn = Edit(page, "edt_Film_Title_en");
    plotOutline = Memo(page, "mem_Film_PlotOutLine");
    plotOutline->setMinimumHeight(90);
    company = Edit(page, "edt_Film_company");
    webSite = Edit(page, "edt_Film_WebSite");
    imdbId = Edit(page, "edt_Film_IMDBID");
    doubanId = Edit(page, "edt_Film_DouBanID");
    // Ratings run from 0 to 10 in steps of 0.1 with one decimal; collect compares the box against
    // the form's rating rounded to one decimal for this reason.
    const auto rating = [page](const char* name) {
        auto* box = Named(new QDoubleSpinBox(page), name);
        box->setRange(0, 10);
        box->setSingleStep(0.1);
        box->setDecimals(1);
        return box;
    };
    imdbRating = rating("spe_Film_IMDBRating");
    doubanRating = rating("spe_Film_DoubanRating");
    // Vote boxes reach the largest int; showFilm clamps the form's 64-bit counts into this range.
    const auto votes = [page](const char* name) {
        auto* box = Named(new QSpinBox(page), name);
        box->setRange(0, std::numeric_limits<int>::max());
        return box;
    };
    imdbVotes = votes("spe_Film_IMDBVotes");
    doubanVotes = votes("spe_Film_DoubanVotes");
    boxOffice = Money(page, "cur_Film_BoxOffice", QStringLiteral("$"));
    boxOfficeUrl = Edit(page, "edt_Film_BoxOfficeURL");
    // With a custom context menu policy, a right click emits customContextMenuRequested instead of
    // showing a default menu, so the change and clear commands are left to the widget's owner.
    cover = Named(new QLabel(page), "img_Film_Cover");
    cover->setFixedSize(CoverSize);
    cover->setAlignment(Qt::AlignCenter);
    cover->setFrameShape(QFrame::StyledPanel);
    cover->setContextMenuPolicy(Qt::CustomContextMenu);
    cover->setToolTip(QStringLiteral("封面（右键菜单更换或清空）"));

    auto* grid = new QGridLayout;
    int row = 0;
    // A label in column 0 and a field spanning columns 1 to 3; each call moves on to the next row.
    const auto wide = [&](const QString& caption, QWidget* field) {
        grid->addWidget(new QLabel(caption, page), row, 0);
        grid->addWidget(field, row++, 1, 1, 3);
    };
    // Two label and field pairs side by side in columns 0 to 3 of one row.
    const auto pair = [&](const QString& left, QWidget* leftField, const QString& right,
                          QWidget* rightField) {
        grid->addWidget(new QLabel(left, page), row, 0);
        grid->addWidget(leftField, row, 1);
        grid->addWidget(new QLabel(right, page), row, 2);
        grid->addWidget(rightField, row++, 3);
    };
    wide(QStringLiteral("片名："), title);
    // The year sits in its own row layout with a stretch after it, so the 80-pixel edit stays at
    // the left instead of filling the column.
    auto* yearRow = new QHBoxLayout;
    yearRow->addWidget(year);
    yearRow->addStretch(1);
    grid->addWidget(new QLabel(QStringLiteral("年份："), page), row, 0);
    grid->addLayout(yearRow, row++, 1);
    wide(QStringLiteral("别名："), titleCn);
    wide(QStringLiteral("英文名："), titleEn);
    // The label is aligned to the top because the outline memo is taller than one line.
    grid->addWidget(new QLabel(QStringLiteral("简介："), page), row, 0, Qt::AlignTop);
    grid->addWidget(plotOutline, row++, 1, 1, 3);
    wide(QStringLiteral("出品公司："), company);
    wide(QStringLiteral("官方主页："), webSite);
    pair(QStringLiteral("IMDB编号："), imdbId, QStringLiteral("豆瓣编号："), doubanId);
    pair(QStringLiteral("IMDB评分："), imdbRating, QStringLiteral("豆瓣评分："), doubanRating);
    pair(QStringLiteral("IMDB投票数："), imdbVotes, QStringLiteral("豆瓣投票数："), doubanVotes);
    wide(QStringLiteral("全球票房："), boxOffice);
    wide(QStringLiteral("票房信息URL："), boxOfficeUrl);
    // The field columns 1 and 3 share any extra width. The empty row after the last field takes
    // the extra height, so the fields stay packed at the top.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(row, 1);

    auto* coverColumn = new QVBoxLayout;
    auto* coverCaption = new QLabel(QStringLiteral("封面"), page);
    coverColumn->addWidget(coverCaption);
    coverColumn->addWidget(cover);
    coverColumn->addStretch(1);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(grid, 1);
    layout->addSpacing(8);
    layout->addLayout(coverColumn);
    return page;
}

// A group box with the list and its add, delete, up and down buttons, returned through the
// reference parameters into the caller's members. The button names follow the list name:
// "lst_Film_Directors" gives "btn_Director_Add" and the rest, and any other name gets the
// "btn_Actor_" prefix.
QGroupBox* TMoviePropertyPages::buildPeople(const QString& caption, const char* name,
                                            QTreeWidget*& list, QPushButton*& add,
                                            QPushButton*& remove, QPushButton*& up,
                                            QPushButton*& down) {
    auto* box = new QGroupBox(caption);
    list = List(box, name, {caption}, 4);
    list->setHeaderHidden(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The prefix is chosen only by whether the name ends in "Directors".
    const QByteArray prefix =
        QByteArray(name).endsWith("Directors") ? "btn_Director_" : "btn_Actor_";
    add = Button(box, QByteArray(prefix + "Add").constData(), QStringLiteral("增加"));
    remove = Button(box, QByteArray(prefix + "Del").constData(), QStringLiteral("删除"));
    up = Button(box, QByteArray(prefix + "Up").constData(), QStringLiteral("上移"));
    down = Button(box, QByteArray(prefix + "Down").constData(), QStringLiteral("下移"));
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {add, remove, up, down})
        buttons->addWidget(button);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(box);
    layout->addWidget(list, 1);
    layout->addLayout(buttons);
    return box;
}

// The extra tab holds the release, language, runtime and format fields, the MPAA and Hong Kong
// combos and the country and genre pickers, with the director and actor boxes below.
QWidget* TMoviePropertyPages::buildExtra() {
    auto* page = new QWidget;
    releaseDate = Edit(page, "edt_Film_ReleaseDate");
    releaseCountry = Edit(page, "edt_Film_ReleaseCountry");
    language = Edit(page, "edt_Film_Language");
    runtime = Edit(page, "edt_Film_Runtime");
    aspectRatio = Edit(page, "edt_Film_AspectRatio");
    color = Edit(page, "edt_Film_color");
    sound = Edit(page, "edt_Film_Sound");
    mpaa = Combo(page, "cbb_Film_MPAA");
    hk = Combo(page, "cbb_Film_hongkong");
    QWidget* countryBox =
        ButtonEdit(page, "btnedt_Film_Country", "btn_Film_Country", country, countryButton);
    QWidget* genreBox = ButtonEdit(page, "btnedt_Film_Genre", "btn_Film_Genre", genre, genreButton);

    auto* grid = new QGridLayout;
    int row = 0;
    const auto pair = [&](const QString& left, QWidget* leftField, const QString& right,
                          QWidget* rightField) {
        grid->addWidget(new QLabel(left, page), row, 0);
        grid->addWidget(leftField, row, 1);
        grid->addWidget(new QLabel(right, page), row, 2);
        grid->addWidget(rightField, row++, 3);
    };
    // The release date and release country share column 1 in equal halves.
    auto* release = new QHBoxLayout;
    release->addWidget(releaseDate, 1);
    release->addWidget(releaseCountry, 1);
    grid->addWidget(new QLabel(QStringLiteral("上映日期："), page), row, 0);
    grid->addLayout(release, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("地区："), page), row, 2);
    grid->addWidget(countryBox, row++, 3);
    pair(QStringLiteral("对白："), language, QStringLiteral("类型："), genreBox);
    pair(QStringLiteral("时长："), runtime, QStringLiteral("画面比例："), aspectRatio);
    // Both rating combos share one row that spans columns 1 to 3, each one stretching equally.
    auto* ratings = new QHBoxLayout;
    ratings->addWidget(new QLabel(QStringLiteral("MPAA"), page));
    ratings->addWidget(mpaa, 1);
    ratings->addSpacing(8);
    ratings->addWidget(new QLabel(QStringLiteral("香港"), page));
    ratings->addWidget(hk, 1);
    grid->addWidget(new QLabel(QStringLiteral("分级："), page), row, 0);
    grid->addLayout(ratings, row++, 1, 1, 3);
    pair(QStringLiteral("颜色："), color, QStringLiteral("声音："), sound);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // The people row is added with a stretch of 1, so the two lists take the height left over
    // after the grid.
    auto* people = new QHBoxLayout;
    people->addWidget(buildPeople(QStringLiteral("导演"), "lst_Film_Directors", directors,
                                  directorAdd, directorDelete, directorUp, directorDown));
    people->addWidget(buildPeople(QStringLiteral("主要演员"), "lst_Film_Actors", actors, actorAdd,
                                  actorDelete, actorUp, actorDown));
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addLayout(people, 1);
    return page;
}

QWidget* TMoviePropertyPages::buildPlot() {
    auto* page = new QWidget;
    plot = Memo(page, "mem_Film_Plot");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(plot);
    return page;
}

// Posters appear as a static icon grid with extended selection, so several can be removed at once;
// each selection change refreshes the "n/m" position label.
QWidget* TMoviePropertyPages::buildPosters() {
    auto* page = new QWidget;
    posters = Named(new QListWidget(page), "lst_Film_Posters");
    posters->setViewMode(QListView::IconMode);
    posters->setIconSize(ThumbnailSize);
    posters->setResizeMode(QListView::Adjust);
    posters->setMovement(QListView::Static);
    posters->setSpacing(6);
    posters->setSelectionMode(QAbstractItemView::ExtendedSelection);
    posterPosition = Named(new QLabel(page), "lbl_Poster_Position");
    posterAdd = Button(page, "btn_Poster_Add", QStringLiteral("增加"));
    posterImport = Button(page, "btn_Poster_Import", QStringLiteral("导入影片文件夹内所有JPG图片"));
    posterDelete = Button(page, "btn_Poster_Del", QStringLiteral("删除"));
    connect(posters, &QListWidget::itemSelectionChanged, this,
            &TMoviePropertyPages::updatePosterPosition);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(posterPosition);
    buttons->addStretch(1);
    buttons->addWidget(posterAdd);
    buttons->addWidget(posterImport);
    buttons->addWidget(posterDelete);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(posters, 1);
    layout->addLayout(buttons);
    return page;
}

// The collection tab stacks the media file list, a grid for capacity, date, number and save path,
// and the save-mode box.
QWidget* TMoviePropertyPages::buildCollection() {
    auto* page = new QWidget;
    auto* fileBox = new QGroupBox(QStringLiteral("媒体文件"), page);
    files = List(fileBox, "lst_coll_FileList", {QStringLiteral("文件"), QStringLiteral("大小")}, 2);
    // The file name column takes the spare width and the size column keeps a fixed 110 pixels.
    files->header()->setStretchLastSection(false);
    files->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    files->setColumnWidth(1, 110);
    fileAdd = Button(fileBox, "btn_Coll_File_Add", QStringLiteral("增加"));
    fileDelete = Button(fileBox, "btn_Coll_File_Del", QStringLiteral("删除"));
    auto* fileButtons = new QVBoxLayout;
    fileButtons->addWidget(fileAdd);
    fileButtons->addWidget(fileDelete);
    fileButtons->addStretch(1);
    auto* fileLayout = new QHBoxLayout(fileBox);
    fileLayout->addWidget(files, 1);
    fileLayout->addLayout(fileButtons);

    capacity = Named(new QDoubleSpinBox(page), "spe_Coll_Capacity");
    // Capacity is held in GB with two decimals, up to 10,000,000. collect compares against the
    // form's capacity rounded to two decimals.
    capacity->setRange(0, 1e7);
    capacity->setDecimals(2);
    capacity->setSuffix(QStringLiteral(" GB"));
    QWidget* pathBox =
        ButtonEdit(page, "btnedt_Coll_SavePath", "btn_Coll_SavePath", savePath, savePathButton);
    auto* hint = Named(new QLabel(QStringLiteral("如果您收藏的是原盘，可以不添加媒体文件，"
                                                 "直接设置收藏路径。"),
                                  page),
                       "lbl_Coll_SavePathHint");
    // Disabled so the hint shows greyed, as a note rather than a control.
    hint->setEnabled(false);
    collDate = DateBox(page, "de_Coll_CollDate");
    number = Edit(page, "edt_Coll_Number");

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("总容量："), page), 0, 0);
    grid->addWidget(capacity, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("收藏日期："), page), 0, 2);
    grid->addWidget(collDate, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("收藏编号："), page), 0, 4);
    grid->addWidget(number, 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("保存路径："), page), 1, 0);
    grid->addWidget(pathBox, 1, 1, 1, 5);
    grid->addWidget(hint, 2, 1, 1, 5);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(fileBox, 1);
    layout->addLayout(grid);
    layout->addWidget(buildSaveModes(), 1);
    return page;
}

// The save-mode box's controls are copied into this object's own pointers, so the rest of the
// pages reach them directly. The box itself is kept for showSaveMode and saveMode, and becomes
// owned by the collection page once the caller adds it to that page's layout.
QWidget* TMoviePropertyPages::buildSaveModes() {
    m_saveModeBox = new TSaveModeBox;
    TSaveModeBox& b = *m_saveModeBox;
    saveModes = b.saveModes;
    discPanel = b.discPanel;
    hardDiskPanel = b.hardDiskPanel;
    burnPanel = b.burnPanel;
    cdType = b.cdType;
    cdLocation = b.cdLocation;
    cdCount = b.cdCount;
    cdDate = b.cdDate;
    cdPrice = b.cdPrice;
    hardDisk = b.hardDisk;
    hardDiskManager = b.hardDiskManager;
    burnType = b.burnType;
    burnCount = b.burnCount;
    burns = b.burns;
    burnAdd = b.burnAdd;
    burnEdit = b.burnEdit;
    burnDelete = b.burnDelete;
    return m_saveModeBox;
}

// The class tab holds the five ID-backed combos, the subtitle picker and the "我的分类" list of class
// and item pairs.
QWidget* TMoviePropertyPages::buildClasses() {
    auto* page = new QWidget;
    media = Combo(page, "cbb_Coll_Media");
    filmVersion = Combo(page, "cbb_Coll_FilmVersion");
    group = Combo(page, "cbb_Coll_Group");
    archive = Combo(page, "cbb_Coll_gd");
    threeD = Combo(page, "cbb_Coll_3D");
    QWidget* subtitleBox =
        ButtonEdit(page, "btnedt_Coll_SubTitles", "btn_Coll_SubTitles", subtitles, subtitlesButton);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("媒体类型："), page), 0, 0);
    grid->addWidget(media, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("影片版本："), page), 0, 2);
    grid->addWidget(filmVersion, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("制作组："), page), 1, 0);
    grid->addWidget(group, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("归档："), page), 1, 2);
    grid->addWidget(archive, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("2D/3D："), page), 2, 0);
    grid->addWidget(threeD, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("字幕："), page), 3, 0);
    grid->addWidget(subtitleBox, 3, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto* box = new QGroupBox(QStringLiteral("我的分类"), page);
    // Rows of this list carry four cells: the class and item texts, then their IDs, as showLists
    // builds them.
    myCustom = List(box, "lst_Coll_MyCustom", {QStringLiteral("分类"), QStringLiteral("类别")}, 2);
    myCustom->setColumnWidth(0, 200);
    myCustomAdd = Button(box, "btn_MyCustom_Add", QStringLiteral("增加"));
    myCustomDelete = Button(box, "btn_MyCustom_Del", QStringLiteral("删除"));
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(myCustomAdd);
    buttons->addWidget(myCustomDelete);
    buttons->addStretch(1);
    auto* boxLayout = new QHBoxLayout(box);
    boxLayout->addWidget(myCustom, 1);
    boxLayout->addLayout(buttons);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addWidget(box, 1);
    return page;
}

QWidget* TMoviePropertyPages::buildMedia() {
    auto* page = new QWidget;
    mediaFileName = Edit(page, "edt_Coll_MediaFileName");
    fileFormat = Edit(page, "edt_Coll_FileFormat");
    videoCode = Edit(page, "edt_Coll_VideoCode");
    dpi = Edit(page, "edt_Coll_DPI");
    mediaAspectRatio = Edit(page, "edt_Coll_AspectRatio");
    frameRate = Edit(page, "edt_Coll_FrameRate");
    scanType = Edit(page, "edt_Coll_ScanType");
    overallBitRate = Edit(page, "edt_Coll_OverallBitRate");
    overallBitRateMax = Edit(page, "edt_Coll_OverallBitRate_Max");
    mediaImport = Button(page, "btn_Media_Import", QStringLiteral("从文件导入媒体信息"));
    mediaClear = Button(page, "btn_Media_Clear", QStringLiteral("清空当前媒体信息"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("媒体文件："), page), 0, 0);
    grid->addWidget(mediaFileName, 0, 1, 1, 3);
    const QList<std::pair<QString, QLineEdit*>> fields = {
        {QStringLiteral("封装格式："), fileFormat},
        {QStringLiteral("视频编码："), videoCode},
        {QStringLiteral("分辨率："), dpi},
        {QStringLiteral("画面比例："), mediaAspectRatio},
        {QStringLiteral("帧率："), frameRate},
        {QStringLiteral("扫描方式："), scanType},
        {QStringLiteral("平均混合码率："), overallBitRate},
        {QStringLiteral("最大混合码率："), overallBitRateMax}};
    // Fields go two to a row from row 1: i = 0 lands in row 1, columns 0 and 1; i = 1 in row 1,
    // columns 2 and 3; i = 7 in row 4, columns 2 and 3.
    for (int i = 0; i < fields.size(); ++i) {
        grid->addWidget(new QLabel(fields[i].first, page), 1 + i / 2, (i % 2) * 2);
        grid->addWidget(fields[i].second, 1 + i / 2, (i % 2) * 2 + 1);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    auto* mediaButtons = new QHBoxLayout;
    mediaButtons->addStretch(1);
    mediaButtons->addWidget(mediaImport);
    mediaButtons->addWidget(mediaClear);

    auto* box = new QGroupBox(QStringLiteral("音频"), page);
    audio = List(box, "lst_Coll_Audio",
                 {QStringLiteral("音轨"), QStringLiteral("语言"), QStringLiteral("格式"),
                  QStringLiteral("声道"), QStringLiteral("码率")});
    audio->setSelectionMode(QAbstractItemView::SingleSelection);
    audioAdd = Button(box, "btn_Audio_Add", QStringLiteral("增加"));
    audioEdit = Button(box, "btn_Audio_Edit", QStringLiteral("编辑"));
    audioDelete = Button(box, "btn_Audio_Del", QStringLiteral("删除"));
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {audioAdd, audioEdit, audioDelete})
        buttons->addWidget(button);
    buttons->addStretch(1);
    auto* boxLayout = new QHBoxLayout(box);
    boxLayout->addWidget(audio, 1);
    boxLayout->addLayout(buttons);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addLayout(mediaButtons);
    layout->addWidget(box, 1);
    return page;
}

// NFO text is shown unwrapped in a fixed-pitch font so its text art keeps its columns.
QWidget* TMoviePropertyPages::buildNfo() {
    auto* page = new QWidget;
    nfo = Memo(page, "mem_Coll_nfo");
    nfo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed(QStringLiteral("monospace"));
    // The TypeWriter hint lets Qt choose a fixed-pitch family when no family named "monospace"
    // exists.
    fixed.setStyleHint(QFont::TypeWriter);
    nfo->setFont(fixed);
    nfoImport = Button(page, "btn_Nfo_Import", QStringLiteral("导入NFO文件"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(nfoImport);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(nfo, 1);
    layout->addLayout(buttons);
    return page;
}

QWidget* TMoviePropertyPages::buildNotes() {
    auto* page = new QWidget;
    notes = Memo(page, "mem_Coll_Notes");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(notes);
    return page;
}

// The lists are stored because showCollection and collect map IDs to combo indexes and back
// through them. They must be set before showForm, or the combos cannot select the form's entries.
// CD locations and hard disks also have setters of their own, so they can be refreshed alone.
void TMoviePropertyPages::setLists(const TMovieReferenceLists& lists) {
    m_lists = lists;
    SetItems(media, lists.media.names);
    SetItems(filmVersion, lists.filmVersion.names);
    SetItems(group, lists.group.names);
    SetItems(archive, lists.archive.names);
    SetItems(threeD, lists.threeD.names);
    SetItems(cdType, lists.cdType.names);
    SetItems(burnType, lists.burnType.names);
    setCdLocations(lists.cdLocations);
    setHardDisks(lists.hardDisk);
}

void TMoviePropertyPages::setCdLocations(const QStringList& locations) {
    SetItems(cdLocation, locations);
}

// The ID of the disk being shown is taken from the old list before it is replaced, then found
// again in the new list. The choice follows the disk even when its position changes.
void TMoviePropertyPages::setHardDisks(const TIdNameList& hardDisks) {
    const int shown = m_hardDisks.idAt(hardDisk->currentIndex());
    m_hardDisks = hardDisks;
    SetItems(hardDisk, hardDisks.names);
    hardDisk->setCurrentIndex(m_hardDisks.indexOfId(shown));
}

// The film fields, then the collection fields, then the lists and posters; posterFolder is the
// folder in which poster names are looked up.
void TMoviePropertyPages::showForm(const TMovieForm& form, const QString& posterFolder) {
    showFilm(form);
    showCollection(form);
    showLists(form, posterFolder);
}

void TMoviePropertyPages::showFilm(const TMovieForm& form) {
    SetText(title, form.title);
    SetText(year, form.year);
    SetText(titleCn, form.titleCn);
    SetText(titleEn, form.titleEn);
    SetText(plotOutline, form.plotOutline);
    SetText(company, form.company);
    SetText(webSite, form.webSite);
    SetText(imdbId, form.imdbId);
    SetText(doubanId, form.doubanId);
    imdbRating->setValue(form.imdbRating);
    doubanRating->setValue(form.doubanRating);
    // A count above the int range, such as 3,000,000,000, shows as 2147483647. collect applies the
    // same clamp, sees the box unchanged and keeps 3,000,000,000.
    imdbVotes->setValue(int(std::clamp<qint64>(form.imdbVotes, 0, imdbVotes->maximum())));
    doubanVotes->setValue(int(std::clamp<qint64>(form.doubanVotes, 0, doubanVotes->maximum())));
    // Kept so ReadMoney can tell whether the rounded box still shows this amount.
    m_shownBoxOffice = form.boxOffice;
    boxOffice->setValue(Rounded2(form.boxOffice));
    SetText(boxOfficeUrl, form.boxOfficeUrl);
    // The cover comes from the form's image bytes; empty or undecodable data clears the label.
    QPixmap picture;
    if (!form.cover.isEmpty() && picture.loadFromData(form.cover))
        cover->setPixmap(picture.scaled(CoverSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        cover->clear();
    SetText(releaseDate, form.releaseDate);
    SetText(releaseCountry, form.releaseCountry);
    SetText(language, form.language);
    SetText(runtime, form.runtime);
    SetText(aspectRatio, form.aspectRatio);
    SetText(color, form.color);
    SetText(sound, form.sound);
    // Each rating combo's items are rebuilt from the stored list and the form's rating name, then
    // the last item matching that name is selected; with no match none is selected.
    SetItems(mpaa, RatingChoices(m_lists.mpaa, form.mpaaName));
    SelectLast(mpaa, form.mpaaName);
    SetItems(hk, RatingChoices(m_lists.hk, form.hkName));
    SelectLast(hk, form.hkName);
    SetText(plot, form.plot);
}

// Combo selections come from the form's IDs through the stored lists, and the hard disk through
// m_hardDisks.
void TMoviePropertyPages::showCollection(const TMovieForm& form) {
    capacity->setValue(form.capacity);
    SetText(savePath, form.savePath);
    showSaveMode(form.saveMode);
    cdType->setCurrentIndex(m_lists.cdType.indexOfId(form.cdTypeId));
    // Negative counts are shown as 0.
    cdCount->setValue(qMax(0, form.cdCount));
    // The location is set as edit text, so a location not in the list still shows.
    cdLocation->setEditText(form.cdLocation);
    ShowDate(cdDate, form.cdDate);
    // Kept for ReadMoney in collect, as with the box office amount.
    m_shownPrice = form.cdPrice;
    cdPrice->setValue(Rounded2(form.cdPrice));
    hardDisk->setCurrentIndex(m_hardDisks.indexOfId(form.hardDiskId));
    burnType->setCurrentIndex(m_lists.burnType.indexOfId(form.burnTypeId));
    burnCount->setValue(qMax(0, form.burnCount));
    ShowDate(collDate, form.collDate);
    SetText(number, form.number);
    media->setCurrentIndex(m_lists.media.indexOfId(form.mediaId));
    filmVersion->setCurrentIndex(m_lists.filmVersion.indexOfId(form.filmVersionId));
    group->setCurrentIndex(m_lists.group.indexOfId(form.groupId));
    archive->setCurrentIndex(m_lists.archive.indexOfId(form.archiveId));
    threeD->setCurrentIndex(m_lists.threeD.indexOfId(form.threeDId));
    SetText(mediaFileName, form.mediaFileName);
    SetText(fileFormat, form.fileFormat);
    SetText(videoCode, form.videoCode);
    SetText(dpi, form.dpi);
    SetText(mediaAspectRatio, form.mediaAspectRatio);
    SetText(frameRate, form.frameRate);
    SetText(scanType, form.scanType);
    SetText(overallBitRate, form.overallBitRate);
    SetText(overallBitRateMax, form.overallBitRateMax);
    SetText(nfo, form.nfo);
    SetText(notes, form.notes);
}

void TMoviePropertyPages::showLists(const TMovieForm& form, const QString& posterFolder) {
    // The pickers' boxes show the display texts the record builds from its lists.
    TMovies display;
    display.Set_Film_Countrys(form.countries);
    display.Set_Film_Genres(form.genres);
    display.Set_Coll_SubTitles(form.subtitles);
    SetText(country, display.Film_info().Country);
    SetText(genre, display.Film_info().Genre);
    SetText(subtitles, display.Coll_Info().SubTitles);
    FillRows(directors, PeopleRows(form.directors));
    FillRows(actors, PeopleRows(form.actors));
    QList<QStringList> rows;
    // After the visible name and display size, each file row carries the full path and the byte
    // size.
    for (const TMediaFile& file : form.files)
        rows << QStringList{file.FileName, file.DisplaySize, file.FullFileName,
                            QString::number(file.FileSize)};
    FillRows(files, rows);
    rows.clear();
    for (const TBurn& disc : form.burns)
        rows << QStringList{disc.Name, disc.Locate, disc.note};
    FillRows(burns, rows);
    rows.clear();
    // The first audio cell is the track's 1-based position in the form's list, not a stored value.
    for (int i = 0; i < form.audio.size(); ++i) {
        const TAudio& track = form.audio[i];
        rows << QStringList{QString::number(i + 1), track.Language, track.Format, track.Channel,
                            track.BitRate};
    }
    FillRows(audio, rows);
    rows.clear();
    // The class and item IDs follow the display texts in each row.
    for (const TMyCustom& entry : form.myCustom)
        rows << QStringList{entry.Dis_Class, entry.Dis_Item, QString::number(entry.ID_Class),
                            QString::number(entry.ID_Item)};
    FillRows(myCustom, rows);
    // Thumbnails are rebuilt only when the poster names differ from those last shown, or when the
    // list is empty, so other commands do not read every image again.
    if (form.posters != m_shownPosters || posters->count() == 0)
        showPosters(form.posters, posterFolder);
}

// The names are recorded for the check in showLists. Only each file's header is read for its size.
// Missing or unreadable files are skipped, and each item keeps its name's index in the form's
// list. With names a, b, c and b missing, the items are a at 0 and c at 2. The item text is the
// full image size; the first item becomes current.
void TMoviePropertyPages::showPosters(const QStringList& names, const QString& posterFolder) {
    m_shownPosters = names;
    posters->clear();
    for (int i = 0; i < names.size(); ++i) {
        const QString path = posterFolder + u'/' + names[i];
        QImageReader reader(path);
        const QSize size = reader.size();
        if (!QFileInfo::exists(path) || !size.isValid())
            continue;
        // Setting the scaled size before read decodes straight to thumbnail size: a 1000 x 2000
        // image becomes 75 x 150.
        reader.setScaledSize(size.scaled(ThumbnailSize, Qt::KeepAspectRatio));
        const QImage thumbnail = reader.read();
        auto* item = new QListWidgetItem(
            QIcon(QPixmap::fromImage(thumbnail)),
            QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()), posters);
        item->setData(Qt::UserRole, i);
        item->setToolTip(names[i]);
    }
    if (posters->count() > 0)
        posters->setCurrentRow(0);
    updatePosterPosition();
}

// Shows "current/count", with "0/0" for an empty list; with items but no current row, currentRow
// is -1 and the label reads "0/count".
void TMoviePropertyPages::updatePosterPosition() {
    const int row = posters->currentRow();
    posterPosition->setText(posters->count() == 0
                                ? QStringLiteral("0/0")
                                : QStringLiteral("%1/%2").arg(row + 1).arg(posters->count()));
}

// The save mode is handled entirely by the save-mode box.
void TMoviePropertyPages::showSaveMode(int mode) {
    m_saveModeBox->showSaveMode(mode);
}

int TMoviePropertyPages::saveMode() const {
    return m_saveModeBox->saveMode();
}

// Text fields are copied as they stand. Number boxes replace the form's value only when they
// differ from what showForm would show for it. A rating of 7.83 shows as 7.8; if the box still
// reads 7.8, the form keeps 7.83.
void TMoviePropertyPages::collect(TMovieForm& form) const {
    form.title = title->text();
    form.year = year->text();
    form.titleCn = titleCn->text();
    form.titleEn = titleEn->text();
    form.plotOutline = plotOutline->toPlainText();
    form.company = company->text();
    form.webSite = webSite->text();
    form.imdbId = imdbId->text();
    form.doubanId = doubanId->text();
    // An untouched box keeps the form's own value (it may have more decimals).
    if (!qFuzzyCompare(imdbRating->value() + 1, std::round(form.imdbRating * 10) / 10 + 1))
        form.imdbRating = imdbRating->value();
    if (!qFuzzyCompare(doubanRating->value() + 1, std::round(form.doubanRating * 10) / 10 + 1))
        form.doubanRating = doubanRating->value();
    // The same clamp as showFilm, so an out-of-range count left untouched is kept.
    if (imdbVotes->value() != std::clamp<qint64>(form.imdbVotes, 0, imdbVotes->maximum()))
        form.imdbVotes = imdbVotes->value();
    if (doubanVotes->value() != std::clamp<qint64>(form.doubanVotes, 0, doubanVotes->maximum()))
        form.doubanVotes = doubanVotes->value();
    // Money goes through ReadMoney against the amount last shown, keeping all four decimals when
    // the box was not changed.
    form.boxOffice = ReadMoney(boxOffice, m_shownBoxOffice);
    form.boxOfficeUrl = boxOfficeUrl->text();
    form.releaseDate = releaseDate->text();
    form.releaseCountry = releaseCountry->text();
    form.language = language->text();
    form.runtime = runtime->text();
    form.aspectRatio = aspectRatio->text();
    form.color = color->text();
    form.sound = sound->text();
    form.mpaaName = mpaa->currentText();
    form.hkName = hk->currentText();
    form.plot = plot->toPlainText();
    // A capacity of 4.376 shows as 4.38; if the box still reads 4.38, the form keeps 4.376.
    if (!qFuzzyCompare(std::round(form.capacity * 100) / 100 + 1, capacity->value() + 1))
        form.capacity = capacity->value();
    form.savePath = savePath->text();
    form.saveMode = saveMode();
    // Combo indexes go back to IDs through the same stored lists that showCollection used.
    form.cdTypeId = m_lists.cdType.idAt(cdType->currentIndex());
    form.cdCount = cdCount->value();
    // currentText keeps a location typed into the editable combo, even one that is not in the
    // list.
    form.cdLocation = cdLocation->currentText();
    form.cdDate = ReadDate(cdDate);
    form.cdPrice = ReadMoney(cdPrice, m_shownPrice);
    // The hard disk ID comes from m_hardDisks, the list that setHardDisks last stored.
    form.hardDiskId = m_hardDisks.idAt(hardDisk->currentIndex());
    form.burnTypeId = m_lists.burnType.idAt(burnType->currentIndex());
    form.burnCount = burnCount->value();
    form.collDate = ReadDate(collDate);
    form.number = number->text();
    form.mediaId = m_lists.media.idAt(media->currentIndex());
    form.filmVersionId = m_lists.filmVersion.idAt(filmVersion->currentIndex());
    form.groupId = m_lists.group.idAt(group->currentIndex());
    form.archiveId = m_lists.archive.idAt(archive->currentIndex());
    form.threeDId = m_lists.threeD.idAt(threeD->currentIndex());
    form.mediaFileName = mediaFileName->text();
    form.fileFormat = fileFormat->text();
    form.videoCode = videoCode->text();
    form.dpi = dpi->text();
    form.mediaAspectRatio = mediaAspectRatio->text();
    form.frameRate = frameRate->text();
    form.scanType = scanType->text();
    form.overallBitRate = overallBitRate->text();
    form.overallBitRateMax = overallBitRateMax->text();
    form.nfo = nfo->toPlainText();
    form.notes = notes->toPlainText();
}

// Exposed as static members so callers can read any of the pages' lists.
QList<int> TMoviePropertyPages::selectedRows(const QTreeWidget* list) {
    return SelectedRows(list);
}

std::optional<int> TMoviePropertyPages::selectedRow(const QTreeWidget* list) {
    return SelectedRow(list);
}

// The result holds the form's poster indexes stored on each item, in row order, not the row
// numbers; with a skipped file the two differ.
QList<int> TMoviePropertyPages::selectedPosters() const {
    QList<int> indexes;
    for (int row = 0; row < posters->count(); ++row)
        if (posters->item(row)->isSelected())
            indexes << posters->item(row)->data(Qt::UserRole).toInt();
    return indexes;
}
