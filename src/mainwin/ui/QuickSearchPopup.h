#pragma once

#include "db/BackgroundReader.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QComboBox;
class QLineEdit;
class QThread;
class QWidget;
class TDatabase;
class TQuickSearchGrid;
class TQuickSearchIndex;
class TQuickSearchModel;
class TUserPrompt;

// The quick search as the main window offers it: the results grid floating
// under the search box, filled as the user types, walked with the arrow
// keys, closed with Escape. Choosing a row reports the film, or the person
// whose films are to be listed.
//
// Typing is searched once it pauses for a moment, and always for the box's
// text at that moment: a burst of keys costs one search, and no answer to an
// earlier text is ever shown. The searched texts are read into memory in the
// background from startIndex() (or the first search) on; until then the
// engine answers.
class TQuickSearchPopup : public QObject {
    Q_OBJECT

public:
    // A copy of the searched texts is kept in `keptFolder` for the next start.
    TQuickSearchPopup(TDatabase& database, TUserPrompt& prompt, QLineEdit& box, QComboBox& mode,
                      QWidget& window, const QString& keptFolder);
    ~TQuickSearchPopup() override;

    // Hides the results, and empties the box when asked.
    void hideResults(bool clearText = false);
    // Starts reading the searched texts into memory (once). The window calls
    // it when its start is complete: read at once, it would compete with the
    // first page for the engine.
    void startIndex();

    // The pause after the last key before its text is searched.
    static constexpr int TypingPauseMs = 120;
    // The in-memory index is ready (searches no longer go to the engine).
    bool hasIndex() const { return m_index != nullptr; }

signals:
    void filmChosen(int filmId);
    // mode 1: a director, 2: an actor (the search mode's index).
    void personChosen(int mode, int personId);
    // A search ran for this text (after the pause), and its first screen is shown.
    void searched(const QString& text);
    void indexReady();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void search();
    void place();
    void choose(int id);

    TDatabase& m_database;
    QString m_keptFolder;
    TUserPrompt& m_prompt;
    QLineEdit& m_box;
    QComboBox& m_mode;
    QWidget& m_window;
    TQuickSearchModel* m_model;
    TQuickSearchGrid* m_grid;
    QTimer m_pause;
    std::unique_ptr<TQuickSearchIndex> m_index;
    TBackgroundReader m_builder; // reads the index; waits for its thread when the popup goes
};
