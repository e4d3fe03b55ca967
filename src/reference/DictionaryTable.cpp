/*
 * Builds the fixed catalogue of reference tables that TDictionaryEditor works from. MakeTables
 * builds each TDictionaryTable from the helpers Question, Name, Field and Plain, then overrides
 * what differs per table. Those helpers give the common shape: a NAME field, a list ordered by
 * SORTNO then ID, a delete question, usage through a COLLECTION column and a duplicate check on
 * NAME. DictionaryTables builds the list once, on first call, into a function-local static, so
 * pointers from FindDictionaryTable and field stay valid for the rest of the program.
 */
#include "reference/DictionaryTable.h"

namespace {

using Kind = TDictionaryField::Kind;
using Usage = TDictionaryTable::Usage;

// Appended after three line breaks to every question built by Question; a question assigned
// directly, like the interface type's, has no tail.
const QString Tail = QStringLiteral("\r\n\r\n\r\n请注意：删除后将不能恢复！");

// The %1 is left open for deleteQuestion to fill with the row's display name; the default after
// closes the quotation mark that before opens.
QString Question(const char* before, const char* after = "”？  ") {
    return QString::fromUtf8(before) + QStringLiteral("%1") + QString::fromUtf8(after) + Tail;
}

TDictionaryField Name(const char* label, const char* message, const char* caption = nullptr) {
    QString text = QString::fromUtf8(label);
    TDictionaryField field;
    field.column = QStringLiteral("NAME");
    field.label = text;
    // Without a caption, the grid heading is the label minus its last character, which drops the
    // trailing colon: "制作组：" gives "制作组".
    field.gridCaption = caption ? QString::fromUtf8(caption) : text.chopped(1);
    field.emptyMessage = QString::fromUtf8(message);
    return field;
}

TDictionaryField Field(const char* column, const char* label, const char* caption,
                       Kind kind = Kind::Text, const char* message = "") {
    TDictionaryField field;
    field.column = QLatin1String(column);
    field.label = QString::fromUtf8(label);
    field.gridCaption = QString::fromUtf8(caption);
    // An empty message makes the field optional: checkedValues then accepts empty text instead of
    // refusing it.
    field.emptyMessage = QString::fromUtf8(message);
    field.kind = kind;
    return field;
}

// A list of names only, used by copies: the common shape.
TDictionaryTable Plain(const char* key, const char* menu, const char* caption, const char* label,
                       const char* message, const char* usedBy) {
    TDictionaryTable table;
    table.key = QLatin1String(key);
    table.menu = QString::fromUtf8(menu);
    table.caption = QString::fromUtf8(caption);
    table.fields = {Name(label, message)};
    table.listSql = QStringLiteral("select ID, NAME, SORTNO from %1 order by SORTNO, ID").arg(key);
    table.question = Question("是否确定删除“");
    table.usage = Usage::CopyColumn;
    // usedBy names the column usageCount counts: in COLLECTION under CopyColumn, and in HARDDISK
    // for tables that switch to DiskColumn; the other usages never read it.
    table.usedBy = QLatin1String(usedBy);
    table.usedMessage = QStringLiteral("“%1”已经使用，请勿删除！");
    table.duplicateColumn = QStringLiteral("NAME");
    return table;
}

QList<TDictionaryTable> MakeTables() {
    QList<TDictionaryTable> tables;

    TDictionaryTable threeD =
        Plain("DICT_3D", "3D类别", "3D类别", "3D类别：", "请输入3D类别！　　", "THREEDID");
    // 3D categories refuse a built-in row only in remove, after the question has been asked.
    threeD.builtIn = TDictionaryTable::BuiltIn::RefusedAfterQuestion;
    threeD.builtInMessage = QStringLiteral("“%1”为系统默认类别，请勿删除！");
    tables << threeD;

    tables << Plain("DICT_ARCHIVE", "影片归档", "影片归档", "影片归档：",
                    "请输入影片归档名称！　　", "FLAG_WATCH");

    TDictionaryTable version = Plain("DICT_FILMVERSION", "影片版本", "影片版本设置", "影片版本：",
                                     "请输入影片版本名称！　　", "FILMVERSIONID");
    version.wheelMoves = true;
    tables << version;

    tables << Plain("DICT_GROUP", "制作组", "制作组", "制作组：", "请输入制作组名称！　　",
                    "GROUPID");

    TDictionaryTable media = Plain("DICT_MEDIA", "媒体格式", "媒体格式设置", "媒体格式：",
                                   "请输入媒体格式！　　", "MEDIAID");
    media.wheelMoves = true;
    tables << media;

    TDictionaryTable burned = Plain("DICT_BURNCDTYPE", "刻录盘类型", "刻录盘类型设置",
                                    "刻录碟类型：", "请输入刻录盘类型！　　", "BURN_TYPEID");
    // The capacity fields carry no message, so a burned-disc type may be saved without a capacity,
    // stored as null. Its unit is still required, and since the table lacks nameWithUnit, a new
    // type starts on the second unit.
    burned.fields << Field("CAPACITY", "容量：", "容量", Kind::Number)
                  << Field("CAPACITYUNITID", "", "单位", Kind::Unit);
    // A type whose unit is gone is not listed (an inner join), as the list
    // has always shown them.
    burned.listSql =
        QStringLiteral("select a.ID, a.NAME, a.SORTNO, a.CAPACITY, a.CAPACITYUNITID, b.NAME as UNIT"
                       " from DICT_BURNCDTYPE a join DICT_HD_UNIT b on a.CAPACITYUNITID = b.ID"
                       " order by a.SORTNO, a.ID");
    tables << burned;

    tables << Plain("DICT_CDTYPE", "光盘类型", "光盘类型设置", "光盘类型：", "请输入光盘类型！　　",
                    "CD_TYPEID");

    TDictionaryTable brand = Plain("DICT_HD_BRAND", "硬盘品牌", "硬盘品牌设置", "品牌：",
                                   "品牌不可以为空，请检查！  ", "BRANDID");
    brand.dialogPrefix = QStringLiteral("硬盘品牌属性");
    // HOMEPAGE is optional text with an empty grid caption.
    brand.fields << Field("HOMEPAGE", "网址：", "");
    brand.listSql =
        QStringLiteral("select ID, NAME, SORTNO, HOMEPAGE from DICT_HD_BRAND order by SORTNO, ID");
    brand.question = Question("是否确定删除“", "”品牌？  ");
    // Brands are counted in HARDDISK through BRANDID, the usedBy that Plain set.
    brand.usage = Usage::DiskColumn;
    brand.usedMessage = QStringLiteral("“%1”品牌已经使用，请勿删除！");
    brand.wheelMoves = true;
    tables << brand;

    // Built without Plain, so it sets no duplicateColumn; its NAME is a Number field, which
    // checkedValues stores as the typed text.
    TDictionaryTable capacity;
    capacity.key = QStringLiteral("DICT_HD_CAPACITY");
    capacity.menu = QStringLiteral("硬盘容量");
    capacity.caption = QStringLiteral("硬盘容量设置");
    capacity.dialogPrefix = QStringLiteral("硬盘容量属性");
    capacity.fields << Field("NAME", "容量：", "容量", Kind::Number, "请输入硬盘容量！  ")
                    << Field("UNITID", "", "单位", Kind::Unit, "请选择容量单位！  ");
    // A left join keeps capacities whose unit row is gone, unlike the burned-disc list.
    capacity.listSql = QStringLiteral(
        "select c.ID, c.NAME, c.SORTNO, c.UNITID, u.NAME as UNIT from DICT_HD_CAPACITY c"
        " left join DICT_HD_UNIT u on c.UNITID = u.ID order by c.SORTNO, c.ID");
    capacity.question = Question("是否确定删除“", "”容量？  ");
    capacity.usage = Usage::DiskColumn;
    capacity.usedBy = QStringLiteral("CAPACITYID");
    capacity.usedMessage = QStringLiteral("“%1”容量已经使用，请勿删除！");
    // nameWithUnit makes displayName show "500GB" and makes defaultUnit prefer a unit named GB.
    capacity.nameWithUnit = true;
    capacity.wheelMoves = true;
    tables << capacity;

    TDictionaryTable port = Plain("DICT_HD_INTERFACETYPE", "硬盘接口类型", "硬盘接口设置",
                                  "接口类型：", "请输入接口类型！  ", "INTERFACETYPEID");
    port.dialogPrefix = QStringLiteral("硬盘接口属性");
    // Assigned directly rather than through Question, so this question has no Tail.
    port.question = QStringLiteral("是否确定删除“%1”接口类型？");
    port.usage = Usage::DiskColumn;
    port.usedMessage = QStringLiteral("“%1”接口类型已经使用，请勿删除！    ");
    // Cleared, so adding an interface type runs no duplicate check.
    port.duplicateColumn.clear();
    port.wheelMoves = true;
    tables << port;

    TDictionaryTable subtitles = Plain("DICT_SUBTITLES", "字幕语言", "字幕语言设置", "字幕语言：",
                                       "请输入字幕语言！　　", "");
    subtitles.fields[0].gridCaption = QStringLiteral("字幕语言");
    TDictionaryField abridge = Field("ABRIDGE", "缩写：", "缩写");
    abridge.notes = {QStringLiteral("说明：设置缩写可以使软件自动识别字幕语言"),
                     QStringLiteral("例如：简体中文常见缩写为：chs、gb"),
                     QStringLiteral("每个缩写之间以“/”号分隔")};
    subtitles.fields << abridge;
    subtitles.listSql =
        QStringLiteral("select ID, NAME, SORTNO, ABRIDGE from DICT_SUBTITLES order by SORTNO, ID");
    subtitles.question = Question("是否确定删除字幕语言：“");
    // Subtitles count distinct collections in COLLECTION_SUBTITLES, so the empty usedBy is never
    // read.
    subtitles.usage = Usage::CopySubtitles;
    tables << subtitles;

    TDictionaryTable genre =
        Plain("DICT_GENRE", "影片类型", "影片类型设置", "影片类型：", "请输入影片类型！　　", "");
    genre.fields << Field("ENGLISHNAME", "英文名：", "英文名");
    // FLAG is in the list so each listed genre row carries its built-in mark.
    genre.listSql = QStringLiteral(
        "select ID, NAME, SORTNO, ENGLISHNAME, FLAG from DICT_GENRE order by SORTNO, ID");
    genre.question = Question("是否确定删除影片类型：“");
    genre.usage = Usage::FilmGenres;
    // Built-in genres are refused before the question is asked, and their English name is kept
    // when edited.
    genre.builtIn = TDictionaryTable::BuiltIn::RefusedBeforeQuestion;
    genre.builtInMessage = QStringLiteral("“%1”类型为系统默认类型，不允许删除！");
    genre.builtInKeepsEnglishName = true;
    tables << genre;

    TDictionaryTable iso =
        Plain("DICT_ISO639", "语种缩写", "语种缩写设置", "中文名称：", "请输入语言名称！　　", "");
    iso.fields[0].gridCaption = QStringLiteral("语言");
    iso.fields << Field("ABRIDGE", "英文缩写：", "英文缩写", Kind::Text, "请输入语言缩写！　　");
    iso.listSql =
        QStringLiteral("select ID, NAME, SORTNO, ABRIDGE from DICT_ISO639 order by SORTNO, ID");
    iso.question = Question("是否确定删除：“");
    // With usage None a language is never refused as in use; duplicates are checked on ABRIDGE
    // instead of NAME, and ABRIDGE is required.
    iso.usage = Usage::None;
    iso.duplicateColumn = QStringLiteral("ABRIDGE");
    tables << iso;
    return tables;
}

} // namespace

// Matches the column case-insensitively and returns a pointer into this table's fields, or nullptr
// when none matches.
const TDictionaryField* TDictionaryTable::field(const QString& column) const {
    for (const TDictionaryField& candidate : fields)
        if (candidate.column.compare(column, Qt::CaseInsensitive) == 0)
            return &candidate;
    return nullptr;
}

const QList<TDictionaryTable>& DictionaryTables() {
    // Built on the first call; C++ runs a function-local static's initialisation only once, even
    // with concurrent callers.
    static const QList<TDictionaryTable> tables = MakeTables();
    return tables;
}

const TDictionaryTable* FindDictionaryTable(const QString& keyOrCaption) {
    for (const TDictionaryTable& table : DictionaryTables())
        if (table.key.compare(keyOrCaption, Qt::CaseInsensitive) == 0 || table.menu == keyOrCaption)
            return &table;
    return nullptr;
}
