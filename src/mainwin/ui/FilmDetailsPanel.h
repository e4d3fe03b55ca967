#pragma once

#include <QFrame>

class QLabel;
class TFilmListModel;

// The detail panel under the list and card views: the focused film's cover,
// titles and main facts.
class TFilmDetailsPanel : public QFrame {
    Q_OBJECT

public:
    explicit TFilmDetailsPanel(QWidget* parent = nullptr);

    void showFilm(const TFilmListModel& model, int row);
    void clear();
    QString titleText() const;

private:
    QLabel* m_cover;
    QLabel* m_title;
    QLabel* m_facts;
    QLabel* m_outline;
};
