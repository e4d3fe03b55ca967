// The reference lists from the command line: dict, disk and category. They
// run the same core code as the windows; results are JSON on standard output,
// a refusal by the lists' rules is its message on standard error with exit
// code 3, other errors exit code 1.

#include "cli/CliVerbs.h"

#include "reference/DictionaryEditor.h"
#include "reference/HardDiskRegister.h"
#include "reference/MyCategories.h"
#include "reference/Refusal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Kept apart from 1 so scripts can tell a rule refusal from a usage or file error.
constexpr int RefusedExit = 3;

int Print(TCliContext& context, const QJsonDocument& document) {
    context.out() << QString::fromUtf8(document.toJson(QJsonDocument::Indented));
    context.out().flush();
    return 0;
}

int PrintId(TCliContext& context, int id) {
    return Print(context, QJsonDocument(QJsonObject{{QStringLiteral("ID"), id}}));
}

int PrintDone(TCliContext& context) {
    return Print(context, QJsonDocument(QJsonObject{{QStringLiteral("ok"), true}}));
}

// Unlike a person ID, zero and negatives are accepted here; only non-numeric text fails.
std::optional<int> Number(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Only TRefusal is caught; other exceptions pass through. The action's own return value, including
// a context.fail result, is returned unchanged. Carriage returns are stripped from the refusal
// text before printing.
template <typename Action> int Refusable(TCliContext& context, Action&& action) {
    try {
        return action();
    } catch (const TRefusal& refusal) {
        context.err() << "yingxia-cli: " << QString(refusal.text()).replace(u'\r', QString())
                      << Qt::endl;
        return RefusedExit;
    }
}

// Invalid or null values become JSON null, Int, Short and LongLong become numbers, and anything
// else becomes trimmed text; a double 3.5 prints as the string "3.5".
QJsonValue JsonValue(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QJsonValue();
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::Short ||
        value.typeId() == QMetaType::LongLong)
        return value.toLongLong();
    return value.toString().trimmed();
}

// ---- dict ------------------------------------------------------------------------

const QString DictUsage = QStringLiteral(
    "用法: yingxia-cli dict list 表 | dict add 表 名称 [列=值...] | dict rename 表 编号 名称 | "
    "dict delete 表 编号 | dict move 表 编号 位置\n表: ");

QString DictTableNames() {
    QStringList names;
    for (const TDictionaryTable& table : DictionaryTables())
        names << table.key;
    return names.join(QStringLiteral(", "));
}

// Each row's column map becomes one object keyed by column name.
int DictList(TCliContext& context, TDictionaryEditor& editor) {
    QJsonArray rows;
    for (const TDictionaryRow& row : editor.rows()) {
        QJsonObject json;
        for (auto it = row.values.begin(); it != row.values.end(); ++it)
            json.insert(it.key(), JsonValue(it.value()));
        rows.append(json);
    }
    return Print(context, QJsonDocument(rows));
}

// "ABRIDGE=eng" arguments set the table's other fields; a unit is given by name.
std::optional<QVariantHash> DictValues(TDictionaryEditor& editor, const QString& name,
                                       const QStringList& settings, QString& problem) {
    // NAME always comes from the name argument; a setting cannot override it.
    QVariantHash values{{QStringLiteral("NAME"), name}};
    for (const QString& setting : settings) {
        // Only the column is trimmed and upper-cased. The value is everything after the first '=',
        // untrimmed: "abridge= e=x" gives column ABRIDGE and value " e=x".
        const QString column = setting.section(u'=', 0, 0).trimmed().toUpper();
        const QString value = setting.section(u'=', 1);
        const TDictionaryField* field = editor.table().field(column);
        // A setting without '=', a column the table lacks, or NAME itself stops the whole add.
        if (!setting.contains(u'=') || !field || column == u"NAME") {
            problem = QStringLiteral("%1 没有可设置的列 %2").arg(editor.table().key, column);
            return std::nullopt;
        }
        // Unit names are matched case-insensitively against the editor's units; no match stores 0,
        // and with duplicate names the last match wins.
        if (field->kind == TDictionaryField::Kind::Unit) {
            int unit = 0;
            for (const auto& [id, unitName] : editor.units())
                if (unitName.compare(value, Qt::CaseInsensitive) == 0)
                    unit = id;
            values.insert(column, unit);
        } else {
            values.insert(column, value);
        }
    }
    return values;
}

int RunDict(TCliContext& context, const QStringList& args) {
    const QString action = args.value(0);
    // The table is looked up before the action, so an unknown table always gets the usage text
    // with the table names appended.
    const TDictionaryTable* table = FindDictionaryTable(args.value(1));
    const auto usage = [&] { return context.fail(DictUsage + DictTableNames()); };
    if (!table)
        return usage();
    if (action == u"list" && args.size() == 2) {
        auto db = context.openCatalogue();
        TDictionaryEditor editor(*db, *table);
        return DictList(context, editor);
    }
    // For add, args[2] is the name, so this number only matters for the other actions.
    const std::optional<int> id = Number(args.value(2));
    const bool known = (action == u"add" && args.size() >= 3) ||
                       (action == u"rename" && args.size() == 4 && id) ||
                       (action == u"delete" && args.size() == 3 && id) ||
                       (action == u"move" && args.size() == 4 && id && Number(args.value(3)));
    if (!known)
        return usage();
    // Opened for change only after the arguments have passed the checks above.
    auto db = context.openCatalogueForChange();
    TDictionaryEditor editor(*db, *table);
    return Refusable(context, [&] {
        if (action == u"add") {
            QString problem;
            const auto values = DictValues(editor, args[2], args.mid(3), problem);
            if (!values)
                return context.fail(problem);
            return PrintId(context, editor.add(*values));
        }
        if (action == u"rename") {
            // The whole row is read and written back with only NAME changed, so edit receives
            // every other column as it was.
            const auto row = editor.row(*id);
            if (!row)
                throw TRefusal(QStringLiteral("编号为 %1 的资料不存在！").arg(*id));
            QVariantHash values = row->values;
            values.insert(QStringLiteral("NAME"), args[3]);
            editor.edit(*id, values);
        } else if (action == u"delete") {
            editor.remove(*id);
        } else {
            // Dereferencing is safe here because the check of the arguments required args[3] to be
            // a number for move.
            editor.moveTo(*id, *Number(args[3]));
        }
        return PrintDone(context);
    });
}

// ---- disk ------------------------------------------------------------------------

const QString DiskUsage = QStringLiteral(
    "用法: yingxia-cli disk list | disk add 卷标 --capacity 容量(如 500GB) | disk delete 编号");

int DiskList(TCliContext& context) {
    auto db = context.openCatalogue();
    THardDiskRegister disks(*db);
    QJsonArray rows;
    for (const THardDiskRow& row : disks.rows())
        rows.append(QJsonObject{{QStringLiteral("ID"), row.disk.id},
                                {QStringLiteral("NAME"), row.disk.name},
                                {QStringLiteral("SORTNO"), row.disk.sortNo},
                                {QStringLiteral("BRAND"), row.brand},
                                {QStringLiteral("CAPACITY"), QString(row.capacity + row.unit)},
                                {QStringLiteral("INTERFACE"), row.interfaceType},
                                {QStringLiteral("PRICE"), row.disk.price},
                                {QStringLiteral("FILMS"), disks.filmsOnDisk(row.disk.id)}});
    // The totals' panel texts are printed as a plain string array beside the disks.
    const QStringList panels = disks.totals().panels();
    return Print(context, QJsonDocument(QJsonObject{
                              {QStringLiteral("disks"), rows},
                              {QStringLiteral("totals"), QJsonArray::fromStringList(panels)}}));
}

int RunDisk(TCliContext& context, const QStringList& args) {
    const QString action = args.value(0);
    if (action == u"list" && args.size() == 1)
        return DiskList(context);
    // add takes either only a volume label, or a label followed by "--capacity" and a value.
    if (action == u"add" && (args.size() == 2 || (args.size() == 4 && args[2] == u"--capacity"))) {
        auto db = context.openCatalogueForChange();
        THardDiskRegister disks(*db);
        THardDisk disk;
        disk.name = args[1];
        // The purchase date is always set to today.
        disk.purchaseDate = QDate::currentDate();
        // Spaces are removed and case ignored, so "500 gb" matches "500GB"; with several matches
        // the last one wins.
        for (const auto& [id, text] : disks.capacities())
            if (text.compare(args.value(3).remove(u' '), Qt::CaseInsensitive) == 0)
                disk.capacityId = id;
        // An unknown capacity fails with exit code 1 before anything is saved.
        if (args.size() == 4 && disk.capacityId == 0)
            return context.fail(
                QStringLiteral("没有容量 %1（见 dict list DICT_HD_CAPACITY）").arg(args[3]));
        return Refusable(context, [&] { return PrintId(context, disks.save(disk)); });
    }
    const std::optional<int> id = Number(args.value(1));
    if (action == u"delete" && args.size() == 2 && id) {
        auto db = context.openCatalogueForChange();
        THardDiskRegister disks(*db);
        return Refusable(context, [&] {
            disks.remove(*id);
            return PrintDone(context);
        });
    }
    return context.fail(DiskUsage);
}

// ---- category --------------------------------------------------------------------

const QString CategoryUsage = QStringLiteral(
    "用法: yingxia-cli category list | category add 父节点编号 名称 [--copy|--class] | "
    "category rename [--class] 编号 名称 | category delete [--class] 编号\n"
    "（父节点编号 0 为“我的分类”；--copy 建立针对收藏版本的顶层节点；--class 表示分类而非节点）");

// Recurses through the flat node list: each call scans all nodes for those whose parent is this
// one and attaches each node's classes with their film counts. classification 0 prints as "film",
// any other value as "copy".
QJsonObject NodeJson(TMyCategories& categories, const QList<TCategoryNode>& all,
                     const TCategoryNode& node) {
    QJsonArray children;
    for (const TCategoryNode& child : all)
        if (child.parentId == node.id)
            children.append(NodeJson(categories, all, child));
    QJsonArray classes;
    for (const TCategoryClass& item : categories.classes(node.id))
        classes.append(QJsonObject{{QStringLiteral("ID"), item.id},
                                   {QStringLiteral("NAME"), item.name},
                                   {QStringLiteral("SORTNO"), item.sortNo},
                                   {QStringLiteral("FILMS"), categories.filmsInClass(item.id)}});
    return QJsonObject{
        {QStringLiteral("ID"), node.id},
        {QStringLiteral("NAME"), node.name},
        {QStringLiteral("LEVEL"),
         node.classification == 0 ? QStringLiteral("film") : QStringLiteral("copy")},
        {QStringLiteral("LAYER"), node.layer},
        {QStringLiteral("SORTNO"), node.sortNo},
        {QStringLiteral("COLUMN"), node.column},
        {QStringLiteral("nodes"), children},
        {QStringLiteral("classes"), classes},
    };
}

// Only nodes with parentId 0 start a tree; everything else is reached through its parent.
int CategoryList(TCliContext& context) {
    auto db = context.openCatalogue();
    TMyCategories categories(*db);
    const QList<TCategoryNode> all = categories.nodes();
    QJsonArray top;
    for (const TCategoryNode& node : all)
        if (node.parentId == 0)
            top.append(NodeJson(categories, all, node));
    return Print(context, QJsonDocument(top));
}

int RunCategory(TCliContext& context, QStringList args) {
    const QString action = args.value(0);
    if (action == u"list" && args.size() == 1)
        return CategoryList(context);
    // Flags are removed wherever they appear, so the remaining arguments are counted without them:
    // "rename --class 5 X" becomes "rename 5 X".
    const bool isClass = args.removeAll(QStringLiteral("--class")) > 0;
    const bool copy = args.removeAll(QStringLiteral("--copy")) > 0;
    const std::optional<int> id = Number(args.value(1));
    // Every action needs a number in args[1]; for add it is the parent node, 0 meaning the top.
    // add rejects --class with --copy together, and only add accepts --copy.
    const bool known = id && ((action == u"add" && args.size() == 3 && !(isClass && copy)) ||
                              (action == u"rename" && args.size() == 3 && !copy) ||
                              (action == u"delete" && args.size() == 2 && !copy));
    if (!known)
        return context.fail(CategoryUsage);
    auto db = context.openCatalogueForChange();
    TMyCategories categories(*db);
    return Refusable(context, [&] {
        if (action == u"add")
            return PrintId(context, isClass ? categories.addClass(*id, args[2])
                                            : categories.addNode(*id, args[2], copy ? 1 : 0));
        if (action == u"rename") {
            if (isClass)
                categories.renameClass(*id, args[2]);
            else
                categories.renameNode(*id, args[2]);
        } else if (isClass) {
            categories.deleteClass(*id);
        } else {
            categories.deleteNode(*id);
        }
        return PrintDone(context);
    });
}

} // namespace

int RunDictVerb(TCliContext& context, const QStringList& args) {
    return RunDict(context, args);
}

int RunDiskVerb(TCliContext& context, const QStringList& args) {
    return RunDisk(context, args);
}

// RunCategory takes the arguments by value because it removes the flags from its own copy.
int RunCategoryVerb(TCliContext& context, const QStringList& args) {
    return RunCategory(context, args);
}
