/*
 * Runs a dialog that searches the person catalogue and returns one chosen person, and lets the
 * user add, edit or delete persons in place. TPersonPickModel reads search results lazily in
 * screens as the grid scrolls. The dialog reruns the search after a typing pause or at once on
 * Return or Down. After any edit the dialog reruns the search and moves to the affected person
 * with locate(). Key filters on the search box and the grid let the user move between them and
 * choose a person from the keyboard, without the dialog's default Return and Escape handling.
 */
#include "editors/ui/MovieProperty_Person_addFrm.h"

#include "app/Failure.h"
#include "app/UserPrompt.h"
#include "app/ui/UserFont.h"
#include "db/PersonUsage.h"
#include "editors/ui/Artist_PropertyFrm.h"
#include "model/PersonSearch.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

// The picker's rows, read a screen at a time as the grid scrolls: a catalogue
// of 100,000 people opens as fast as one of ten.
class TPersonPickModel : public QAbstractTableModel {
public:
    TPersonPickModel(TDatabase& database, TUserPrompt& prompt, QObject* parent)
        : QAbstractTableModel(parent)
        , m_database(database)
        , m_prompt(prompt) {}

    // Replaces the search inside a model reset, so views drop every old row before the new search
    // exists. The first screen is then read at once, so the caller can select row 0 straight
    // after.
    void setText(const QString& text) {
        beginResetModel();
        m_rows.clear();
        m_search = std::make_unique<TPersonSearch>(m_database, text);
        endResetModel();
        fetchMore({});
    }
    const TPersonPickRow& row(int index) const { return m_rows.at(index); }

    // The row of the person, or of the nearest one before them; -1 when none.
    int rowAtOrBefore(int personId) {
        // Reads 5000 rows at a time until the loaded rows reach personId or the search runs out.
        // The loop does nothing when no row is loaded yet.
        while (!m_rows.isEmpty() && m_rows.last().id < personId && canFetchMore({}))
            read(LocateRows);
        int found = -1;
        // The scan stops at the first larger ID, so it expects rows in ascending ID order. For
        // example, with IDs 3, 7 and 12 loaded and personId 10, it returns 1 (ID 7). With a first
        // ID above personId it returns -1.
        for (int i = 0; i < m_rows.size() && m_rows[i].id <= personId; ++i)
            found = i;
        return found;
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        // The model is a flat table: child indexes have no rows or columns.
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : 4;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        const TPersonPickRow& person = m_rows.at(index.row());
        switch (index.column()) {
        case 0:
            return person.id;
        case 1:
            return person.imdbId;
        case 2:
            return person.name;
        default:
            // Column 3 and any higher column show the English name.
            return person.englishName;
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        static const QStringList titles{QStringLiteral("序号"), QStringLiteral("IMDB编号"),
                                        QStringLiteral("中文名"), QStringLiteral("英文名")};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return titles.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    bool canFetchMore(const QModelIndex& parent) const override {
        // Stays false once a failed read has dropped the search, or once the search reports its
        // end.
        return !parent.isValid() && m_search && !m_search->atEnd();
    }
    void fetchMore(const QModelIndex& parent) override {
        if (canFetchMore(parent))
            read(TPersonSearch::ScreenRows);
    }

private:
    static constexpr int LocateRows = 5000;

    void read(int count) {
        QList<TPersonPickRow> rows;
        // A failed read drops the search, so canFetchMore turns false and scrolling stops asking
        // for more rows.
        const bool ok = RunCommand(m_prompt, QStringLiteral("无法读取艺术家列表。"),
                                   [&] { rows = m_search->next(count); });
        if (!ok) {
            m_search.reset(); // nothing more can be read
            return;
        }
        if (rows.isEmpty())
            return;
        // New rows are announced as a range that continues the loaded rows. For example, 40 loaded
        // rows plus 20 read become rows 40–59.
        beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rows.size()) - 1);
        m_rows.append(rows);
        endInsertRows();
    }

    TDatabase& m_database;
    TUserPrompt& m_prompt;
    std::unique_ptr<TPersonSearch> m_search;
    QList<TPersonPickRow> m_rows;
};

namespace {

// Typing pauses this long before the search runs.
constexpr int TypingPauseMs = 150;

QPushButton* Button(const QString& text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // With auto-default off, no button becomes the dialog's default. Return therefore reaches the
    // key filters instead of clicking a button.
    button->setAutoDefault(false);
    return button;
}

void SendKey(QWidget* target, int key) {
    // Sends a press and a release straight to the target, with no modifiers, before returning.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

} // namespace

TMovieProperty_Person_addFrm::TMovieProperty_Person_addFrm(TDatabase& database, TUserPrompt& prompt,
                                                           bool director, QWidget* parent)
    : QDialog(parent)
    , m_database(database)
    , m_prompt(prompt) {
    setObjectName(QStringLiteral("TMovieProperty_Person_addFrm"));
    setWindowTitle(director ? QStringLiteral("增加导演") : QStringLiteral("增加主要演员"));
    // build() must run first, because search() uses the timer, model, grid and buttons it creates.
    // The final search() fills the grid for the empty search text.
    build();
    ApplyUserFont(this);
    search();
}

TMovieProperty_Person_addFrm::~TMovieProperty_Person_addFrm() = default;

void TMovieProperty_Person_addFrm::build() {
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("cxEdt_Search"));
    // Key presses in the search box and the grid go through eventFilter below.
    m_search->installEventFilter(this);
    m_typing = new QTimer(this);
    m_typing->setSingleShot(true);
    m_typing->setInterval(TypingPauseMs);
    connect(m_typing, &QTimer::timeout, this, [this] { search(); });
    connect(m_search, &QLineEdit::textChanged, m_typing, qOverload<>(&QTimer::start));
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("模糊查询："), this));
    searchRow->addWidget(m_search, 1);

    m_model = new TPersonPickModel(m_database, m_prompt, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("cxGrid"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setTabKeyNavigation(false);
    m_grid->verticalHeader()->hide();
    // Row height follows the current font, plus 8 pixels of padding.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    QHeaderView* header = m_grid->horizontalHeader();
    header->setStretchLastSection(true);
    header->resizeSection(0, 70);
    header->resizeSection(1, 90);
    header->resizeSection(2, 180);
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        // A double-click on a row opens that person in the artist editor instead of choosing them.
        if (rowCount() > 0)
            editArtist();
    });

    m_choose = Button(QStringLiteral("添加选中"), "btn_Choose", this);
    QPushButton* add = Button(QStringLiteral("增加艺术家"), "btn_AddArtist", this);
    m_edit = Button(QStringLiteral("编辑艺术家"), "btn_EditArtist", this);
    m_delete = Button(QStringLiteral("删除艺术家"), "btn_DeleteArtist", this);
    QPushButton* cancel = Button(QStringLiteral("取消"), "btn_Cancel", this);
    connect(m_choose, &QPushButton::clicked, this, [this] { choose(); });
    connect(add, &QPushButton::clicked, this, [this] { addArtist(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { editArtist(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { deleteArtist(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_choose);
    buttons->addStretch();
    buttons->addWidget(add);
    buttons->addWidget(m_edit);
    buttons->addWidget(m_delete);
    buttons->addStretch();
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(640, 460);
}

TPerson TMovieProperty_Person_addFrm::chosenPerson() const {
    return m_chosen;
}

void TMovieProperty_Person_addFrm::search() {
    // Stops any pending typing timeout, so the search does not run a second time for the same
    // text.
    m_typing->stop();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_model->setText(m_search->text());
    QApplication::restoreOverrideCursor();
    // With no rows, nothing is selected and updateButtons disables choose, edit and delete.
    if (rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
    updateButtons();
}

void TMovieProperty_Person_addFrm::locate(int personId) {
    const int row = m_model->rowAtOrBefore(personId);
    // When no loaded row is at or before the ID, the current row stays as it was.
    if (row < 0)
        return;
    m_grid->setCurrentIndex(m_model->index(row, 0));
    m_grid->scrollTo(m_grid->currentIndex());
}

int TMovieProperty_Person_addFrm::currentId() const {
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? m_model->row(current.row()).id : 0;
}

int TMovieProperty_Person_addFrm::rowCount() const {
    return m_model->rowCount();
}

void TMovieProperty_Person_addFrm::updateButtons() {
    const bool rows = rowCount() > 0;
    m_choose->setEnabled(rows);
    m_edit->setEnabled(rows);
    m_delete->setEnabled(rows);
}

void TMovieProperty_Person_addFrm::choose() {
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return;
    const TPersonPickRow& row = m_model->row(current.row());
    // The person is reset before the four fields are copied, so no other field keeps an earlier
    // value.
    m_chosen = TPerson();
    m_chosen.ID = row.id;
    m_chosen.IMDBID = row.imdbId;
    m_chosen.Name_cn = row.name;
    m_chosen.Name_en = row.englishName;
    accept();
}

void TMovieProperty_Person_addFrm::addArtist() {
    // An ID of 0 opens the editor for a new person.
    TArtist_PropertyFrm editor(m_database, m_prompt, 0, this);
    if (editor.exec() != QDialog::Accepted)
        return;
    // Clearing the box starts the typing timer, but the search() that follows stops it again, so
    // the list is loaded once.
    m_search->clear();
    search();
    locate(editor.personId());
}

void TMovieProperty_Person_addFrm::editArtist() {
    const int id = currentId();
    if (id == 0)
        return;
    TArtist_PropertyFrm editor(m_database, m_prompt, id, this);
    if (editor.exec() != QDialog::Accepted)
        return;
    // The same search text is reused. If the edited person no longer matches it, locate lands on
    // the nearest earlier row.
    search();
    locate(id);
}

void TMovieProperty_Person_addFrm::deleteArtist() {
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return;
    // The row is copied, because search() below clears the model's rows while row.id is still
    // needed.
    const TPersonPickRow row = m_model->row(current.row());
    // Trimming drops the joining space when one of the names is empty.
    const QString who = QString(row.name + u' ' + row.englishName).trimmed();
    if (!m_prompt.askYesNo(QStringLiteral("提示"),
                           QStringLiteral("是否确定删除“") + who + QStringLiteral("”？")))
        return;
    TPersonDeletion deletion;
    const bool ran = RunCommand(m_prompt, QStringLiteral("无法删除艺术家资料。"),
                                [&] { deletion = DeletePerson(m_database, row.id); });
    // A message is shown only when the command ran but the deletion was not done; deletion.message
    // gives the reason.
    if (ran && deletion.result != TPersonDeletion::Result::Deleted)
        m_prompt.showMessage(TUserPrompt::Icon::Warning, QStringLiteral("提示"), deletion.message);
    search();
    // Moves to the nearest row at or before the ID just under the deleted one. For example, after
    // deleting 57 the current row becomes 56, or the closest lower ID still listed.
    locate(row.id - 1);
}

bool TMovieProperty_Person_addFrm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // A handled key returns true, so neither the watched widget nor the dialog sees it.
        if (watched == m_search && searchBoxKey(key))
            return true;
        if (watched == m_grid && gridKey(key))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TMovieProperty_Person_addFrm::searchBoxKey(int key) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A pending search runs first, so Return chooses from the results for the latest text.
        if (m_typing->isActive())
            search(); // what was typed last counts
        if (rowCount() > 0)
            choose();
        return true;
    case Qt::Key_Down: {
        if (m_typing->isActive())
            search();
        // With no current row, row() is -1, so Down selects row 0.
        const int next = m_grid->currentIndex().row() + 1;
        if (next < rowCount())
            m_grid->setCurrentIndex(m_model->index(next, 0));
        m_grid->setFocus();
        return true;
    }
    case Qt::Key_Escape:
        // The key is consumed, so Escape clears the box instead of closing the dialog. The search
        // for the empty text follows after the typing pause.
        m_search->clear();
        return true;
    default:
        return false;
    }
}

bool TMovieProperty_Person_addFrm::gridKey(int key) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (rowCount() > 0)
            choose();
        return true;
    case Qt::Key_Escape:
        // In the grid, Escape returns to a cleared search box instead of closing the dialog.
        m_search->clear();
        m_search->setFocus();
        return true;
    case Qt::Key_Backspace:
        // Backspace in the grid moves focus to the search box and sends it a Right key and a
        // Delete key.
        m_search->setFocus();
        SendKey(m_search, Qt::Key_Right);
        SendKey(m_search, Qt::Key_Delete);
        return true;
    default:
        return false;
    }
}
