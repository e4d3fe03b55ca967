#pragma once

#include <QTableView>

class TQuickSearchModel;

// The quick search's result grid, floating under the search box over the
// views. A view over the search's model: it makes no item per cell and sizes
// its columns from the first screen only, so a search that finds half the
// catalogue costs what one screen costs.
class TQuickSearchGrid : public QTableView {
    Q_OBJECT

public:
    explicit TQuickSearchGrid(TQuickSearchModel& model, QWidget* parent = nullptr);

    int rowCount() const;
    int currentRow() const { return currentIndex().row(); }
    void setCurrentRow(int row);
    // The current row's film or person ID; -1 when there is none.
    int currentId() const;
    // After a new search: the first row current, columns fitted to what is shown.
    void showFirstRows();

signals:
    void activated(int id);
    void escapePressed();
    void backspacePressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TQuickSearchModel& m_model;
};
