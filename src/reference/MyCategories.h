#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class TDatabase;

// A node of the collector's own classification ("我的分类"), a row of
// DICT_MYCUSTOM, and a class of a leaf node, a row of DICT_MYCUSTOM_ITEM.
struct TCategoryNode {
    int id = 0;
    QString name;
    int classification = 0; // 0: films are classified (FILM), 1: copies (COLLECTION)
    int parentId = 0;       // 0: a top node
    int layer = 1;
    int sortNo = 0;
    QString column; // FID, "ID_0006"
};

struct TCategoryClass {
    int id = 0;
    QString name;
    int sortNo = 0;
    int nodeId = 0;
};

// The steps of a change of the catalogue's structure, in their order; the
// hook of TMyCategories is called before each (tests make a step fail there).
enum class TCategoryStep {
    // adding a node
    InsertRow,
    MarkParent,
    AddColumn,
    CommitRow,
    CreateIndex,
    AddViewColumns,
    CommitSchema,
    // deleting a node
    DeleteRow,
    UnmarkParent,
    DropViewColumns,
    CommitDelete,
    DropIndex,
    DropColumn,
    CommitDrop,
};

// The editing of that classification. Rows are addressed by ID, never by name.
// Rules turn changes down with TRefusal, nothing written. A node owns an
// INTEGER column (FID) in FILM or COLLECTION with its index, and a pair of
// columns in each film view: adding or deleting a node changes all three, and
// a step that fails puts back what the steps before it changed, so the
// catalogue is as it was. No cursor may be open on the film views meanwhile.
class TMyCategories {
public:
    explicit TMyCategories(TDatabase& database);

    // Nodes ordered by layer, then among siblings by SORTNO; classes by SORTNO.
    QList<TCategoryNode> nodes();
    QList<TCategoryClass> classes(int nodeId);
    std::optional<TCategoryNode> node(int id);
    std::optional<TCategoryClass> categoryClass(int id);
    bool hasSubNodes(int nodeId);

    // A node under a node (parentId 0: at the top, classifying films or
    // copies as asked); below the top a node classifies what its parent does.
    int addNode(int parentId, const QString& name, int classification = 0);
    // A class of a node that has no sub-nodes; gives its ID.
    int addClass(int nodeId, const QString& name);
    void renameNode(int id, const QString& name);
    void renameClass(int id, const QString& name);
    // A node without sub-nodes and classes: the row, its columns in the views,
    // its index and its column go.
    void deleteNode(int id);
    // A class no film or copy is in; the node's other classes are numbered 1..n.
    void deleteClass(int id);
    // How many films are in the class.
    int filmsInClass(int classId);

    // Order among the siblings (a node's) or within the node (a class's): one
    // place up or down, or every sibling by name; the set is numbered 1..n.
    void moveNode(int id, bool up);
    void moveClass(int id, bool up);
    void sortNodes(int parentId, bool descending);
    void sortClasses(int nodeId, bool descending);

    void setStepHook(std::function<void(TCategoryStep)> hook) { m_hook = std::move(hook); }

private:
    void step(TCategoryStep step) {
        if (m_hook)
            m_hook(step);
    }
    TCategoryNode requireNode(int id);
    TCategoryClass requireClass(int id);
    QString nodeTable(const TCategoryNode& node);
    void undoAdd(const TCategoryNode& node, bool parentHadChildren);

    TDatabase& m_db;
    std::function<void(TCategoryStep)> m_hook;
};

// The name of a node's column, view alias and view name column: "ID_0006".
QString CategoryColumnName(const char* prefix, int id);
