#include "mainwin/ui/QuickSearchPopup.h"

#include "app/Failure.h"
#include "mainwin/QuickSearch.h"
#include "mainwin/ui/QuickSearchGrid.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

TQuickSearchPopup::TQuickSearchPopup(TDatabase& database, TUserPrompt& prompt, QLineEdit& box,
                                     QComboBox& mode, QWidget& window)
    : QObject(&window)
    , m_database(database)
    , m_prompt(prompt)
    , m_box(box)
    , m_mode(mode)
    , m_window(window)
    // Floats over the views, under the search box.
    , m_grid(new TQuickSearchGrid(&window)) {
    connect(&m_box, &QLineEdit::textChanged, this, &TQuickSearchPopup::search);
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

void TQuickSearchPopup::search(const QString& text) {
    RunCommand(m_prompt, QStringLiteral("无法搜索影片库。"), [&] {
        if (text.trimmed().isEmpty()) {
            m_grid->hide();
            return;
        }
        if (m_mode.currentIndex() == 0)
            m_grid->showFilms(SearchFilms(m_database, text));
        else
            m_grid->showPeople(SearchPeople(m_database, text));
        place();
        m_grid->setVisible(m_grid->rowCount() > 0);
        if (m_grid->isVisible())
            m_grid->raise();
    });
}

void TQuickSearchPopup::place() {
    const QPoint below = m_box.mapTo(&m_window, QPoint(0, m_box.height() + 2));
    const int width =
        qMin(m_window.width() - below.x() - 8, m_mode.currentIndex() == 0 ? 720 : 360);
    m_grid->setGeometry(below.x(), below.y(), qMax(200, width), 240);
}

void TQuickSearchPopup::hideResults(bool clearText) {
    m_grid->hide();
    m_grid->setRowCount(0);
    if (clearText) {
        const QSignalBlocker quiet(&m_box);
        m_box.clear();
    }
}

void TQuickSearchPopup::choose(int id) {
    if (id < 0)
        return;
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
        m_grid->setCurrentCell(qMin(m_grid->currentRow() + 1, m_grid->rowCount() - 1), 0);
        m_grid->setFocus();
        return true;
    }
    if (key == Qt::Key_Escape) {
        hideResults(true);
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (m_grid->isVisible())
            choose(m_grid->currentId());
        return true;
    }
    return false;
}
