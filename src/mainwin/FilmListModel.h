#pragma once

#include "mainwin/FilmKeyList.h"
#include "mainwin/FilmListColumns.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QVariantHash>
#include <memory>
#include <vector>

class TDatabase;
class TQuery;
class TTransaction;

// The rows of the film list query, shared by the list, cover-card and page
// views. Rows are read from an open cursor in blocks as the views scroll
// (canFetchMore/fetchMore), so opening a large list costs one block. Cover
// pictures are read and decoded only when a view asks for them (a visible
// card) and kept in a bounded cache.
class TFilmListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Role {
        FilmIdRole = Qt::UserRole + 1,
        CoverRole,         // QImage of the film's cover (null when none)
        RatingPictureRole, // QImage of the rating picture
        RawValueRole,      // the stored value, unformatted
    };

    explicit TFilmListModel(TDatabase& database, QObject* parent = nullptr);
    ~TFilmListModel() override;

    // The list's columns; the key fields (film ID, cover, …) follow them as
    // extra columns the views keep hidden. Closes the open list.
    void setColumns(const QList<TFilmListColumn>& columns);
    const QList<TFilmListColumn>& columns() const { return m_columns; }
    int listColumnCount() const { return m_listColumns; }
    int columnOfField(const QString& field) const;
    int columnOfName(const QString& name) const;

    // Display format of a numeric field ("#,##0.00"); empty shows the value as stored.
    void setDisplayFormat(const QString& field, const QString& format);

    // Runs the statement and reads its first block of rows.
    void open(const QString& sql, const QVariantHash& parameters = {});
    // Runs the statement (the rows of one film, parameter FILMID) for each of
    // the films and shows the rows of the keys in the keys' order; a key whose
    // row is no longer there is left out.
    void openKeyed(const QString& sql, const QList<int>& films,
                   const std::vector<TFilmRowKey>& keys);
    // Ends the cursor and empties the list (needed before the views are re-created).
    void close();
    bool isEmpty() const { return m_rows.empty(); }

    int filmId(int row) const;
    // The row of a film, reading further blocks when needed; -1 when absent.
    int rowOfFilm(int filmId);
    QVariant value(int row, const QString& field) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    static constexpr int BlockSize = 200;

private:
    std::vector<std::vector<QVariant>> readBlock();
    void startCursor(const QString& sql, const QVariantHash& parameters);
    void mapFields(const TQuery& query);
    std::vector<QVariant> readRow(const TQuery& query) const;
    void resetRows();
    void endCursor();
    QImage coverPicture(int coverId) const;
    QImage ratingPicture(int ratingPictureId) const;
    QString displayText(int column, const QVariant& value) const;

    TDatabase& m_database;
    QList<TFilmListColumn> m_columns;
    int m_listColumns = 0;
    QHash<QString, int> m_columnByField;
    QHash<QString, int> m_columnByName;
    QHash<int, QString> m_formats; // column → number format

    std::unique_ptr<TTransaction> m_transaction;
    std::unique_ptr<TQuery> m_query;
    std::vector<int> m_fieldOfColumn; // result-set field per column, -1 when absent
    std::vector<std::vector<QVariant>> m_rows;

    mutable QCache<int, QImage> m_covers;
    mutable QHash<int, QImage> m_ratingPictures;
};

// A number in a display format of the grids: "#0.0", "#,##0.00", "#,##0" (digits
// after the point, grouping when the pattern has a comma).
QString FormatDisplayNumber(double value, const QString& format);
