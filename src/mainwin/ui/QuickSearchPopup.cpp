/*
 * Ties a line edit, a mode combo box and a floating result grid into the quick search. Each change
 * of text restarts a single-shot pause timer. Its timeout runs search, which builds a TQuickSearch
 * for the box's text and mode, hands it to the model, and places and shows the grid. Choosing a
 * row clears the box and emits a film or person signal. m_index stays null until the background
 * reader has filled it, and searches are built without it until then.
 */
#include "mainwin/ui/QuickSearchPopup.h"

#include "app/Failure.h"
#include "db/Database.h"
#include "mainwin/QuickSearch.h"
#include "mainwin/QuickSearchModel.h"
#include "mainwin/ui/QuickSearchGrid.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include <optional>

TQuickSearchPopup::TQuickSearchPopup(TDatabase& database, TUserPrompt& prompt, QLineEdit& box,
                                     QComboBox& mode, QWidget& window, const QString& keptFolder)
    : QObject(&window)
    , m_database(database)
    , m_keptFolder(keptFolder)
    , m_prompt(prompt)
    , m_box(box)
    , m_mode(mode)
    , m_window(window)
    , m_model(new TQuickSearchModel(this))
    // Floats over the views, under the search box.
    , m_grid(new TQuickSearchGrid(*m_model, &window))
    , m_builder(database) {
    m_model->setFailureHandler([this](const std::exception& error) {
        ReportFailure(m_prompt, QStringLiteral("无法搜索影片库。"), error);
    });
    // Each change of text restarts the timer, so only the last key of a burst lets it fire: five
    // keys 50 ms apart give one search 120 ms after the fifth.
    m_pause.setSingleShot(true);
    m_pause.setInterval(TypingPauseMs);
    connect(&m_pause, &QTimer::timeout, this, &TQuickSearchPopup::search);
    connect(&m_box, &QLineEdit::textChanged, this, [this](const QString& text) {
        // An empty box hides the grid at once; anything else waits for a pause.
        if (text.trimmed().isEmpty()) {
            m_pause.stop();
            hideResults();
        } else {
            m_pause.start();
        }
    });
    // The grid's rows belong to the mode they were found in.
    connect(&m_mode, &QComboBox::currentIndexChanged, this, [this] { hideResults(); });
    connect(m_grid, &TQuickSearchGrid::activated, this, &TQuickSearchPopup::choose);
    connect(m_grid, &TQuickSearchGrid::escapePressed, this, [this] {
        hideResults(true);
        m_box.setFocus();
    });
    connect(m_grid, &TQuickSearchGrid::backspacePressed, this, [this] {
        // Back to the box with the cursor after the text, ready for more typing.
        m_box.setFocus();
        m_box.end(false);
    });
    m_box.installEventFilter(this);
    m_window.installEventFilter(this);
}

TQuickSearchPopup::~TQuickSearchPopup() = default;

void TQuickSearchPopup::startIndex() {
    if (m_index || m_builder.wasStarted())
        return;
    // The result sits in a shared optional so that the reading step can fill it and the completion
    // step can take it later; both callbacks keep it alive.
    auto index = std::make_shared<std::optional<TQuickSearchIndex>>();
    m_builder.start(
        [index, keptFolder = m_keptFolder](TDatabase& database) {
            index->emplace(TQuickSearchIndex::open(database, keptFolder));
        },
        [this, index](bool ok) {
            // Without it the engine goes on answering.
            if (!ok)
                return;
            // Moving the read index in makes hasIndex true and lets the next search use it.
            m_index = std::make_unique<TQuickSearchIndex>(std::move(**index));
            emit indexReady();
        });
}

void TQuickSearchPopup::search() {
    const QString text = m_box.text();
    if (text.trimmed().isEmpty())
        return;
    // The first search starts the index read if the window has not started it yet.
    startIndex();
    const bool ok = RunCommand(m_prompt, QStringLiteral("无法搜索影片库。"), [&] {
        if (m_index)
            m_index->refresh(m_database);
        m_model->start(
            std::make_unique<TQuickSearch>(m_database, m_index.get(), text, m_mode.currentIndex()));
        m_grid->showFirstRows();
        place();
        // An empty result leaves the grid hidden rather than showing an empty box.
        m_grid->setVisible(m_grid->rowCount() > 0);
        if (m_grid->isVisible())
            m_grid->raise();
    });
    if (!ok)
        hideResults();
    emit searched(text);
}

void TQuickSearchPopup::place() {
    const QPoint below = m_box.mapTo(&m_window, QPoint(0, m_box.height() + 2));
    // For example, a 1000-pixel window with the box at x 300 gives 692 in film mode (capped at
    // 720) and 360 in a person mode; the width is never below 200.
    const int width =
        qMin(m_window.width() - below.x() - 8, m_mode.currentIndex() == 0 ? 720 : 360);
    m_grid->setGeometry(below.x(), below.y(), qMax(200, width), 240);
}

void TQuickSearchPopup::hideResults(bool clearText) {
    // Stopping the pause first keeps a pending search from showing the grid again after it is
    // hidden.
    m_pause.stop();
    m_grid->hide();
    m_model->clear();
    if (clearText) {
        // The box is blocked so that clearing it reaches neither the textChanged handler nor any
        // other listener.
        const QSignalBlocker quiet(&m_box);
        m_box.clear();
    }
}

void TQuickSearchPopup::choose(int id) {
    if (id < 0)
        return;
    // Mode 0 lists films; any other mode is passed on together with the person ID.
    const int mode = m_mode.currentIndex();
    hideResults(true);
    if (mode == 0)
        emit filmChosen(id);
    else
        emit personChosen(mode, id);
}

bool TQuickSearchPopup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_window && event->type() == QEvent::Resize && m_grid->isVisible())
        place();
    if (watched != &m_box || event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Down && m_grid->isVisible()) {
        // Down moves one row and hands focus to the grid. With no current row it goes to row 0; on
        // the last row it stays there.
        m_grid->setCurrentRow(qMin(m_grid->currentRow() + 1, m_grid->rowCount() - 1));
        m_grid->setFocus();
        return true;
    }
    if (key == Qt::Key_Escape) {
        hideResults(true);
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // A search still waiting for its pause runs now: Enter acts on what the box says.
        if (m_pause.isActive()) {
            m_pause.stop();
            search();
        }
        if (m_grid->isVisible())
            choose(m_grid->currentId());
        // Enter is consumed even when no grid is shown.
        return true;
    }
    return false;
}
