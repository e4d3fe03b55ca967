/*
 * The box-office picker window is a view over TBoxOfficePickerModel. The constructor wires widget
 * signals to model calls and the model's signals back to the window. open() starts the model with
 * the candidates and fills the list, and pick() runs the window modally and then reads the result
 * and gross from the model. A new search and the gross download each run behind their own progress
 * window, and their outcome goes back into the model. The model's finished signal is what closes
 * the window. Collector activity, such as typing, clicking, changing the selection or moving focus
 * into the title, reports to the model through touch().
 */
#include "online/ui/SearchBoxOffice_MultResultFrm.h"

#include "app/UserPrompt.h"
#include "app/ui/UserFont.h"
#include "online/BoxOfficeDownload.h"
#include "online/BoxOfficeSearch.h"
#include "online/ui/Msg_DownLoadBoxofficeFrm.h"
#include "online/ui/Msg_SearchBoxofficeFrm.h"
#include "platform/Shell.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// With auto-default off, no button becomes the dialog's default, so Enter in the title edit is
// left to its returnPressed connection.
QPushButton* MakeButton(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

} // namespace

TSearchBoxOffice_MultResultFrm::TSearchBoxOffice_MultResultFrm(TUserPrompt& prompt, QWidget* parent)
    : QDialog(parent)
    , m_prompt(prompt)
    , m_title(new QLineEdit(this))
    , m_search(MakeButton(QStringLiteral("搜索"), QStringLiteral("btn_Search"), this))
    , m_list(new QTreeWidget(this))
    , m_download(
          MakeButton(QStringLiteral("下载影片票房信息"), QStringLiteral("btn_Download"), this))
    , m_browse(MakeButton(TBoxOfficePickerModel::BrowseCaption(), QStringLiteral("btn_Web"), this))
    , m_cancel(MakeButton(QStringLiteral("取消"), QStringLiteral("btn_Cancel"), this)) {
    setObjectName(QStringLiteral("TSearchBoxOffice_MultResultFrm"));
    // The title starts from the model and then follows it through captionChanged.
    setWindowTitle(m_model.caption());
    m_title->setObjectName(QStringLiteral("edt_Title_en"));
    // The filter only watches FocusIn on this edit, to tell focus moved by the collector from
    // focus set by the window.
    m_title->installEventFilter(this);
    auto* titleLabel = new QLabel(QStringLiteral("英文片名："), this);
    titleLabel->setBuddy(m_title);

    m_list->setObjectName(QStringLiteral("lv_Result"));
    m_list->setHeaderLabels(
        {QStringLiteral("序号"), QStringLiteral("片名"), QStringLiteral("上映日期")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->header()->setStretchLastSection(false);
    // Only the title column stretches; the number and date columns keep their widths because the
    // last section no longer stretches.
    m_list->header()->setSectionResizeMode(1, QHeaderView::Stretch);

    auto* top = new QHBoxLayout;
    top->addWidget(titleLabel);
    top->addWidget(m_title, 1);
    top->addWidget(m_search);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_download);
    buttons->addWidget(m_browse);
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(560, 360);

    // textEdited fires for typing only, not for the setText in open(), so filling the window does
    // not count as a touch.
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_model.touch();
        m_model.setEnglishTitle(text);
    });
    connect(m_title, &QLineEdit::returnPressed, this, &TSearchBoxOffice_MultResultFrm::onSearch);
    connect(m_search, &QPushButton::clicked, this, &TSearchBoxOffice_MultResultFrm::onSearch);
    connect(m_download, &QPushButton::clicked, this, &TSearchBoxOffice_MultResultFrm::onDownload);
    connect(m_browse, &QPushButton::clicked, this, &TSearchBoxOffice_MultResultFrm::onBrowse);
    connect(m_cancel, &QPushButton::clicked, this, &TSearchBoxOffice_MultResultFrm::reject);
    connect(m_list, &QTreeWidget::itemClicked, &m_model, &TBoxOfficePickerModel::touch);
    // fillList clears and refills the list, which changes the selection by itself; m_filling keeps
    // those changes from counting as touches.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!m_filling)
            m_model.touch();
    });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            &TSearchBoxOffice_MultResultFrm::onDownload);

    connect(&m_model, &TBoxOfficePickerModel::captionChanged, this, &QWidget::setWindowTitle);
    connect(&m_model, &TBoxOfficePickerModel::stateChanged, this,
            &TSearchBoxOffice_MultResultFrm::showState);
    // Only a Chosen result closes the window with Accepted; any other result rejects it.
    connect(&m_model, &TBoxOfficePickerModel::finished, this, [this](int result) {
        done(result == TBoxOfficePickerModel::Chosen ? Accepted : Rejected);
    });
    ApplyUserFont(this);
}

// The model is started first, because fillList reads its rows and showState reads its state.
// Neither setText nor the fill touches the model.
void TSearchBoxOffice_MultResultFrm::open(const QString& englishTitle,
                                          const TBoxOfficeSearchResultList& candidates) {
    m_model.start(englishTitle, candidates);
    m_title->setText(englishTitle);
    fillList();
    showState();
    m_list->setFocus();
    if (m_model.beepOnOpen())
        QApplication::beep();
}

// exec() returns once finished() calls done() or QDialog::reject runs. gross is assigned whatever
// the outcome, so callers should read it only when true is returned.
bool TSearchBoxOffice_MultResultFrm::pick(const QString& englishTitle,
                                          const TBoxOfficeSearchResultList& candidates,
                                          TBoxOfficeGross& gross) {
    open(englishTitle, candidates);
    exec();
    gross = m_model.gross();
    return m_model.result() == TBoxOfficePickerModel::Chosen;
}

// Both Cancel and Escape arrive here. While the model is still Open, it is cancelled rather than
// the window closed directly, so model and window end together.
void TSearchBoxOffice_MultResultFrm::reject() {
    if (m_model.result() == TBoxOfficePickerModel::Open)
        m_model.cancel(); // finished() closes the window
    else
        QDialog::reject();
}

bool TSearchBoxOffice_MultResultFrm::eventFilter(QObject* watched, QEvent* event) {
    // Entering the title edit is the collector at work; the focus the window
    // itself moves there is not.
    if (watched == m_title && event->type() == QEvent::FocusIn) {
        // A FocusIn event is a QFocusEvent, so the cast holds. Window activation, popups and other
        // focus reasons are not counted.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
            reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
            m_model.touch();
    }
    // The event is always passed on, so the edit still receives focus as usual.
    return QDialog::eventFilter(watched, event);
}

// Rows are numbered from 1 in model order; for example three candidates show 1, 2 and 3. Each
// item's URL is kept under Qt::UserRole in column 0.
void TSearchBoxOffice_MultResultFrm::fillList() {
    m_filling = true;
    m_list->clear();
    int number = 0;
    for (const TBoxOfficeSearchResult& film : m_model.rows()) {
        auto* item =
            new QTreeWidgetItem(m_list, {QString::number(++number), film.Title, film.ReleaseDate});
        item->setData(0, Qt::UserRole, film.Url);
    }
    m_filling = false;
}

// Download and browse depend only on whether rows exist, not on a selection. The handlers deal
// with the unselected case themselves.
void TSearchBoxOffice_MultResultFrm::showState() {
    m_search->setEnabled(m_model.canSearch());
    m_download->setEnabled(m_model.hasRows());
    m_browse->setEnabled(m_model.hasRows());
}

// Returns -1 without a selection. Otherwise the top-level index equals the model row, since
// fillList adds rows in model order.
int TSearchBoxOffice_MultResultFrm::selectedRow() const {
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->indexOfTopLevelItem(selected.first());
}

// An empty title from the model means nothing to search, for instance after the model has told the
// collector why. Only a search whose progress window ends Done replaces the rows; any other
// outcome leaves the list as it was.
void TSearchBoxOffice_MultResultFrm::onSearch() {
    const QString title = m_model.titleToSearch(m_prompt);
    if (title.isEmpty())
        return;
    TBoxOfficeSearch search;
    if (TMsg_SearchBoxofficeFrm(search, this).run([&] { search.start(title, QString()); }) ==
        TOnlineFlow::Done) {
        m_model.setRows(search.results());
        fillList();
    }
}

// selectedRow() may be -1; the model decides what that means and returns no film when there is
// nothing to download. The picker hides and the progress window is parented to this window's
// parent. A download that is not Done cancels the picker instead of returning to the list.
void TSearchBoxOffice_MultResultFrm::onDownload() {
    const auto film = m_model.rowToDownload(selectedRow(), m_prompt);
    if (!film)
        return;
    hide();
    TBoxOfficeDownload download;
    const int result = TMsg_DownLoadBoxofficeFrm(download, parentWidget()).run([&] {
        download.start(film->Url, film->Title);
    });
    if (result == TOnlineFlow::Done)
        m_model.accept(download.gross());
    else
        m_model.cancel();
}

// The click counts as activity even when nothing is selected. OpenUrlProblem returns an empty
// string when the page opened, and otherwise a message shown as a hint.
void TSearchBoxOffice_MultResultFrm::onBrowse() {
    m_model.touch();
    const int row = selectedRow();
    if (row < 0) {
        m_prompt.hint(QStringLiteral("请先选择影片！  "));
        return;
    }
    if (const QString problem = OpenUrlProblem(m_model.rows().at(row).Url); !problem.isEmpty())
        m_prompt.hint(problem);
}
