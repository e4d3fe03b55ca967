#pragma once

#include <QObject>

class QComboBox;
class QLineEdit;
class QWidget;
class TDatabase;
class TQuickSearchGrid;
class TUserPrompt;

// The quick search as the main window offers it: the results grid floating
// under the search box, filled as the user types, walked with the arrow
// keys, closed with Escape. Choosing a row reports the film, or the person
// whose films are to be listed.
class TQuickSearchPopup : public QObject {
    Q_OBJECT

public:
    TQuickSearchPopup(TDatabase& database, TUserPrompt& prompt, QLineEdit& box, QComboBox& mode,
                      QWidget& window);

    // Hides the results, and empties the box when asked.
    void hideResults(bool clearText = false);

signals:
    void filmChosen(int filmId);
    // mode 1: a director, 2: an actor (the search mode's index).
    void personChosen(int mode, int personId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void search(const QString& text);
    void place();
    void choose(int id);

    TDatabase& m_database;
    TUserPrompt& m_prompt;
    QLineEdit& m_box;
    QComboBox& m_mode;
    QWidget& m_window;
    TQuickSearchGrid* m_grid;
};
