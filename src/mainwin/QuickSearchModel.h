#pragma once

#include "mainwin/QuickSearch.h"

#include <QAbstractTableModel>

#include <exception>
#include <functional>
#include <memory>

// The rows of one quick search for the result grid: films (序号, 片名, 中文名,
// 年份, 媒体格式, 容量, 卷标, 影片版本) or people (中文名, 英文名). The grid shows
// the first screen at once and the rest screen by screen as it scrolls to the
// end (canFetchMore/fetchMore), in the same order.
class TQuickSearchModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TQuickSearchModel(QObject* parent = nullptr);
    ~TQuickSearchModel() override;

    // Replaces the rows with the first screen of the search (may throw).
    void start(std::unique_ptr<TQuickSearch> search);
    void clear();
    bool isFilmSearch() const { return m_films; }
    // The film's or person's ID of a row; -1 outside the rows.
    int idAt(int row) const;

    // Reports a failure of a later screen (the grid keeps what it has).
    void setFailureHandler(std::function<void(const std::exception&)> handler) {
        m_onFailure = std::move(handler);
    }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void append();

    std::unique_ptr<TQuickSearch> m_search;
    bool m_films = true;
    QList<TFilmSearchRow> m_filmRows;
    QList<TPersonSearchRow> m_personRows;
    std::function<void(const std::exception&)> m_onFailure;
};
