/*
 * A modal dialog where the user picks one of several online candidates for a film found in a
 * folder, or types its IMDb or Douban number instead. The widgets mirror m_model: edits flow into
 * the model through signals, and fillList, showNumbers and updateButtons push the model's state
 * back into the widgets. Pick builds the dialog, runs it, and returns a choice only when it is
 * accepted. A double-click chooses a row at once, OK lets the model decide with the prompt, and
 * searching again replaces the candidates through the online search dialog.
 */
#include "online/ui/AddMovieByFiles_MultResultFrm.h"

#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "app/UserPrompt.h"
#include "app/ui/UserFont.h"
#include "online/ui/Msg_SearchFilmOnlineFrm.h"
#include "platform/Shell.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Sets the object name and returns the same pointer, so each widget can be built and named inside
// the member initialiser list.
template <typename T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Buttons never take Enter: in the name box it searches again.
QPushButton* MakeButton(const QString& text, const char* name, QWidget* parent) {
    auto* button = Named(new QPushButton(text, parent), name);
    // A QDialog presses an auto-default button on Enter, so turning this off leaves Enter to the
    // focused line edit.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* MakeNumberBox(const char* name, QWidget* parent) {
    auto* box = Named(new QLineEdit(parent), name);
    // Accepts only digits, with optional spaces around them, and also accepts an empty box: "
    // 1375666 " passes, while "tt1375666" is refused.
    box->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\s*[0-9]*\\s*")), box));
    return box;
}

} // namespace

// Members initialise in declaration order, so m_group must stay declared before m_list, which is
// created as its child.
TAddMovieByFiles_MultResultFrm::TAddMovieByFiles_MultResultFrm(
    TUserPrompt& prompt, const QString& filmName, const QString& folderPath, const QString& imdbId,
    const QString& doubanId, const TFilmSearchResultList& candidates, QWidget* parent)
    : QDialog(parent)
    , m_prompt(prompt)
    , m_model(filmName, folderPath, imdbId, doubanId, candidates)
    , m_filmName(Named(new QLineEdit(filmName, this), "edt_FilmName"))
    , m_folderPath(Named(new QLineEdit(folderPath, this), "edt_FilmPath"))
    , m_group(Named(new QGroupBox(this), "gb_Result"))
    , m_list(Named(new QTreeWidget(m_group), "lv_Result"))
    , m_imdbId(MakeNumberBox("edt_IMDBID", this))
    , m_doubanId(MakeNumberBox("edt_DoubanID", this))
    , m_ok(MakeButton(QStringLiteral("确定"), "btn_ok", this))
    , m_cancel(MakeButton(QStringLiteral("取消"), "btn_Cancel", this))
    , m_searchAgain(MakeButton(QStringLiteral("重新搜索"), "btn_ReSearch", this))
    , m_openFolder(MakeButton(QStringLiteral("打开影片文件夹"), "btn_OpenFolder", this))
    , m_browse(MakeButton(QStringLiteral("浏览该片网页"), "btn_Browse", this)) {
    setObjectName(QStringLiteral("TAddMovieByFiles_MultResultFrm"));
    setWindowTitle(QStringLiteral("请选择需要下载资料的影片"));
    // searchAgain calls the search through this callable; it opens the online search dialog with
    // the typed title and an empty second argument, and fills the results in.
    m_searchTitle = [this](const QString& title, TFilmSearchResultList& results) {
        return TMsg_SearchFilmOnlineFrm::Run(this, title, QString(), results);
    };

    m_list->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("片名")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->header()->setStretchLastSection(true);
    m_list->setColumnWidth(0, 50);
    // The browse button only opens this menu, which holds a single Douban entry.
    auto* browseMenu = new QMenu(m_browse);
    browseMenu->addAction(QStringLiteral("豆瓣"), this,
                          &TAddMovieByFiles_MultResultFrm::openDoubanPage);
    m_browse->setMenu(browseMenu);

    auto* names = new QFormLayout;
    names->addRow(QStringLiteral("片名："), m_filmName);
    names->addRow(QStringLiteral("路径："), m_folderPath);
    auto* groupLayout = new QVBoxLayout(m_group);
    groupLayout->addWidget(m_list);
    auto* numbers = new QHBoxLayout;
    numbers->addWidget(new QLabel(QStringLiteral("IMDB编号："), this));
    numbers->addWidget(m_imdbId);
    numbers->addWidget(new QLabel(QStringLiteral("豆瓣编号："), this));
    numbers->addWidget(m_doubanId);
    numbers->addWidget(
        Named(new QLabel(QStringLiteral("说明：您可以直接输入影片编号"), this), "lbl_NumberHint"));
    numbers->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_searchAgain);
    buttons->addWidget(m_openFolder);
    buttons->addWidget(m_browse);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(names);
    layout->addWidget(m_group, 1);
    layout->addLayout(numbers);
    layout->addLayout(buttons);
    resize(640, 420);

    // textEdited fires only for the user's typing, while the other boxes use textChanged. The
    // setText calls in showNumbers therefore also write back into the model and refresh the
    // buttons.
    connect(m_filmName, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_model.setFilmName(text); });
    connect(m_filmName, &QLineEdit::returnPressed, this,
            &TAddMovieByFiles_MultResultFrm::searchAgain);
    connect(m_folderPath, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_model.setFolderPath(text);
        updateButtons();
    });
    connect(m_imdbId, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_model.setImdbText(text); });
    connect(m_doubanId, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_model.setDoubanText(text);
        updateButtons();
    });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this,
            &TAddMovieByFiles_MultResultFrm::rowSelected);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            &TAddMovieByFiles_MultResultFrm::rowChosen);
    connect(m_ok, &QPushButton::clicked, this, &TAddMovieByFiles_MultResultFrm::confirm);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_searchAgain, &QPushButton::clicked, this,
            &TAddMovieByFiles_MultResultFrm::searchAgain);
    connect(m_openFolder, &QPushButton::clicked, this, &TAddMovieByFiles_MultResultFrm::openFolder);

    // Fills the widgets from the model's starting state; setting the numbers here already passes
    // through the textChanged handlers connected above.
    fillList();
    showNumbers();
    updateButtons();
    ApplyUserFont(this);
}

std::optional<TFilmPickerChoice> TAddMovieByFiles_MultResultFrm::Pick(
    QWidget* parent, TUserPrompt& prompt, const QString& filmName, const QString& folderPath,
    const QString& imdbId, const QString& doubanId, const TFilmSearchResultList& candidates) {
    TAddMovieByFiles_MultResultFrm window(prompt, filmName, folderPath, imdbId, doubanId,
                                          candidates, parent);
    if (window.exec() != Accepted)
        return std::nullopt;
    return window.choice();
}

void TAddMovieByFiles_MultResultFrm::fillList() {
    // Without the blocker, clearing and refilling would fire itemSelectionChanged, and rowSelected
    // would reset the model's selection to -1 while the list is being filled.
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    for (const TFilmSearchResult& candidate : m_model.candidates())
        m_list->addTopLevelItem(new QTreeWidgetItem({candidate.ID, candidate.FilmName}));
    m_group->setTitle(m_model.groupCaption());
}

void TAddMovieByFiles_MultResultFrm::showNumbers() {
    m_imdbId->setText(m_model.imdbText());
    m_doubanId->setText(m_model.doubanText());
}

void TAddMovieByFiles_MultResultFrm::updateButtons() {
    m_openFolder->setEnabled(m_model.canOpenFolder());
    m_browse->setEnabled(m_model.canBrowseWeb());
}

void TAddMovieByFiles_MultResultFrm::rowSelected() {
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    // No selection maps to row -1, and the boxes change only when a row is selected, so numbers
    // the user typed stay when the selection is cleared.
    m_model.select(selected.isEmpty() ? -1 : m_list->indexOfTopLevelItem(selected.first()));
    if (m_model.selectedRow() >= 0)
        showNumbers();
}

void TAddMovieByFiles_MultResultFrm::rowChosen() {
    // Uses the current item; the row is -1 when there is none, and then the dialog stays open.
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    if (row < 0)
        return;
    m_choice = m_model.choose(row);
    accept();
}

void TAddMovieByFiles_MultResultFrm::confirm() {
    // When the model gives no choice, the dialog rejects, so Pick returns nothing just as it does
    // on cancel.
    const std::optional<TFilmPickerChoice> choice = m_model.accept(m_prompt);
    if (!choice) {
        reject();
        return;
    }
    m_choice = *choice;
    accept();
}

void TAddMovieByFiles_MultResultFrm::searchAgain() {
    TFilmSearchResultList found;
    // Any outcome other than Finished leaves the list and the numbers as they were.
    if (m_searchTitle(m_filmName->text(), found) != TFilmTitleSearch::Finished)
        return;
    m_model.replaceCandidates(found);
    fillList();
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0)); // selects it, and the numbers follow
    showNumbers();
}

void TAddMovieByFiles_MultResultFrm::openFolder() {
    // The same trimmed path is opened and, on failure, quoted in the hint.
    if (!OpenFolder(m_model.folderPath().trimmed()))
        m_prompt.hint(QStringLiteral("无法打开文件夹：") + m_model.folderPath().trimmed());
}

void TAddMovieByFiles_MultResultFrm::openDoubanPage() {
    const QString url = m_model.doubanPageUrl(ReadWebSiteSettings(CfgFilePath()).douban);
    // An empty address gives no problem text, so nothing is shown; otherwise only a non-empty
    // problem from OpenUrlProblem reaches the user.
    const QString problem = url.isEmpty() ? QString() : OpenUrlProblem(url);
    if (!problem.isEmpty())
        m_prompt.hint(problem);
}
