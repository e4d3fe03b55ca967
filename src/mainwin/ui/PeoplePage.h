#pragma once

#include <QWidget>

class QTableWidget;
struct TFilmPerson;

// The "导演和演员" tab: the directors and the actors, each with photo, English
// name and name.
class TPeoplePage : public QWidget {
    Q_OBJECT

public:
    explicit TPeoplePage(QWidget* parent = nullptr);

    void show(const QList<TFilmPerson>& directors, const QList<TFilmPerson>& actors);
    void clear();

    QTableWidget* directors() const { return m_directors; }
    QTableWidget* actors() const { return m_actors; }

private:
    QTableWidget* m_directors;
    QTableWidget* m_actors;
};
