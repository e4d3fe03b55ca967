#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantHash>

class TDatabase;

// The program's own DDL (CatalogueDdl.cpp), by object name (upper case).
struct TOwnCatalogueDdl {
    QHash<QString, QString> tables;
    QStringList indexNames; // in DDL order
    QHash<QString, QString> indexes;
    QHash<QString, QString> views; // the views that do not depend on the categories
};
const TOwnCatalogueDdl& OwnCatalogueDdl();

// Changes of a catalogue's structure that may be asked for again: each is made
// only when it is missing (a column only ever widened, never narrowed) and
// committed on its own, as the engine wants a new object committed before it
// is used. Names come from the program's own lists, never from the catalogue.
class TSchemaEditor {
public:
    explicit TSchemaEditor(TDatabase& database)
        : m_db(database) {}

    bool hasTable(const QString& name);
    bool hasView(const QString& name);
    bool hasColumn(const QString& table, const QString& column);
    bool hasIndex(const QString& name);
    bool isDescendingIndex(const QString& name);
    // The bytes a VARCHAR column holds; 0 for any other type. A missing
    // column is an error.
    int declaredBytes(const QString& table, const QString& column);

    void exec(const QString& sql);
    void addColumn(const QString& table, const QString& column, const QString& type);
    // Re-declares the columns as VARCHAR(width) CHARACTER SET NONE, in one
    // statement, leaving out those that already hold as many bytes.
    void widen(const QString& table, const QList<QPair<QString, int>>& columns);
    void widen(const QString& table, const QString& column, int width) {
        widen(table, {{column, width}});
    }
    // From the program's own DDL.
    void createTable(const QString& name);
    void createIndex(const QString& name);
    void createView(const QString& name);
    void createIndex(const QString& name, const QString& sql);
    void dropView(const QString& name);
    void dropTable(const QString& name);
    void dropColumn(const QString& table, const QString& column);

private:
    bool has(const QString& sql, const QVariantHash& params);

    TDatabase& m_db;
};
