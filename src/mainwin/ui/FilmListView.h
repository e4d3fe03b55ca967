#pragma once

#include <QHash>
#include <QSet>
#include <QTableView>

// The list view: one row per film, the columns of the film list. An optional
// frozen band on the left keeps chosen columns in place while the rest scroll
// sideways (a second view laid over the first, sharing model and selection).
class TFilmListView : public QTableView {
    Q_OBJECT

public:
    explicit TFilmListView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    void setSelectionModel(QItemSelectionModel* selectionModel) override;

    // Band 0 (frozen) shown or hidden; hidden moves its columns back into the
    // scrolling band.
    void setFrozenBandVisible(bool visible);
    bool frozenBandVisible() const { return m_frozenVisible; }
    // Logical columns of band 0.
    void setFrozenColumns(const QSet<int>& columns);
    const QSet<int>& frozenColumns() const { return m_frozen; }

    // A column's starting width: the list's own width for it, widened so that
    // its caption fits in the header's font. A column left at that width is
    // fitted again when the font changes; one the user or a saved layout
    // resized keeps its width.
    void setInitialColumnWidth(int logical, int width);
    // The width the column's caption needs in the header's font.
    int captionWidth(int logical) const;

signals:
    void deleteRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showHeaderMenu(const QPoint& position);
    void refitCaptions();
    void syncFrozenView();
    int frozenWidth() const;

    QTableView* m_frozenView;
    QSet<int> m_frozen;
    bool m_frozenVisible = false;
    // Per column given an initial width: the list's width and the width set.
    QHash<int, std::pair<int, int>> m_initialWidths;
};
