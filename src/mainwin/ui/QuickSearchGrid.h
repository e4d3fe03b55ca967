#pragma once

#include <QTableWidget>

struct TFilmSearchRow;
struct TPersonSearchRow;

// The quick search's result grid, floating under the search box over the
// views: films (序号, 片名, 中文名, 年份, 媒体格式, 容量, 卷标, 影片版本) or people
// (中文名, 英文名). Each row keeps its film or person ID.
class TQuickSearchGrid : public QTableWidget {
    Q_OBJECT

public:
    explicit TQuickSearchGrid(QWidget* parent = nullptr);

    void showFilms(const QList<TFilmSearchRow>& rows);
    void showPeople(const QList<TPersonSearchRow>& rows);
    // The current row's ID; -1 when there is none.
    int currentId() const;

signals:
    void activated(int id);
    void escapePressed();
    void backspacePressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setRows(const QStringList& headers, const QList<QStringList>& cells,
                 const QList<int>& ids);
};
