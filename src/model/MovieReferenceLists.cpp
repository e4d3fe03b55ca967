/*
 * Loads the reference tables that the film editor's combo boxes and pickers offer, and maps
 * between their names and IDs. Each public loader opens its own read-only transaction. The
 * dictionary readers share one query, which is opened and closed once per table. The earlier
 * answers are read in a separate transaction, so they can be fetched on their own. The rating
 * helpers treat "……" as the placeholder entry with ID 0 that WithMore appends. The category menu
 * is built recursively from the flat node list of TMyCategories, and branches that offer no value
 * are dropped.
 */
#include "model/MovieReferenceLists.h"

#include "db/Query.h"
#include "db/QueryHelpers.h"
#include "db/Transaction.h"
#include "reference/MyCategories.h"

namespace {

// The marker that WithMore appends and the rating helpers look for. It is matched by exact text,
// so RatingChoices and RatingIdOfName must compare against this same string.
const QString More = QStringLiteral("……");

TIdNameList ReadIdNames(TQuery& query, const QString& table) {
    query.open(
        QStringLiteral("select ID, NAME from %1 order by SORTNO").arg(CheckedSqlIdentifier(table)));
    TIdNameList list;
    while (query.next()) {
        // ids and names grow together, so index i of one belongs to index i of the other; idAt and
        // RatingIdOfName rely on that pairing.
        list.ids << query.value(0).toInt();
        list.names << query.value(1).toString();
    }
    query.close();
    return list;
}

TIdNameList WithMore(TIdNameList list) {
    // The appended placeholder has ID 0, the same value RatingIdOfName returns for "……".
    list.ids << 0;
    list.names << More;
    return list;
}

// The distinct earlier answers of a column, blanks left out.
QStringList ReadHistory(TQuery& query, const QString& table, const QString& column) {
    const QString name = CheckedSqlIdentifier(column);
    // The one column name fills all three %1 places. Rows holding NULL or empty text are excluded,
    // so a history list never offers a blank.
    query.open(QStringLiteral("select distinct %1 from %2 where %1 is not null and %1 <> ''")
                   .arg(name, CheckedSqlIdentifier(table)));
    QStringList values;
    for (const QVariant& value : query.firstColumn())
        values << value.toString();
    query.close();
    return values;
}

QList<TPickerChoice> ReadChoices(TDatabase& database, const QString& sql) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(sql);
    QList<TPickerChoice> choices;
    while (query.next())
        choices << TPickerChoice{query.value(0).toInt(), query.value(1).toString(),
                                 query.fieldCount() > 2 ? query.value(2).toString() : QString()};
    return choices;
}

// The menu node of a category, with its child categories or its values;
// nothing when it would offer no value.
std::optional<TCategoryMenuNode>
MenuNode(TMyCategories& categories, const QList<TCategoryNode>& nodes, const TCategoryNode& node) {
    // Each node scans the whole flat list for its children, and a child that yields no menu is
    // skipped.
    TCategoryMenuNode menu{node.id, node.name, {}, {}};
    for (const TCategoryNode& child : nodes)
        if (child.parentId == node.id)
            if (auto childMenu = MenuNode(categories, nodes, child))
                menu.children << *childMenu;
    // Values are read only when hasSubNodes reports none, so a parent category offers its children
    // and not its own values.
    if (!categories.hasSubNodes(node.id))
        for (const TCategoryClass& value : categories.classes(node.id))
            menu.values << qMakePair(value.id, value.name);
    if (menu.children.isEmpty() && menu.values.isEmpty())
        return std::nullopt;
    return menu;
}

} // namespace

int TIdNameList::indexOfId(int id) const {
    // When IDs repeat, the last entry wins: for ids [3,5,3], id 3 gives 2, and a missing id gives
    // -1.
    return ids.lastIndexOf(id);
}

int TIdNameList::idAt(int index) const {
    // Returns -1 both for no selection (index -1) and for an index past the end: with 3 entries,
    // index 3 gives -1.
    return index >= 0 && index < ids.size() ? ids.at(index) : -1;
}

TMovieReferenceLists LoadMovieReferenceLists(TDatabase& database, bool withHistory) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    TMovieReferenceLists lists;
    lists.media = ReadIdNames(query, QStringLiteral("DICT_MEDIA"));
    lists.filmVersion = ReadIdNames(query, QStringLiteral("DICT_FILMVERSION"));
    lists.group = ReadIdNames(query, QStringLiteral("DICT_GROUP"));
    lists.archive = ReadIdNames(query, QStringLiteral("DICT_ARCHIVE"));
    lists.threeD = ReadIdNames(query, QStringLiteral("DICT_3D"));
    lists.hardDisk = ReadIdNames(query, QStringLiteral("V_HARDDISK"));
    lists.cdType = ReadIdNames(query, QStringLiteral("DICT_CDTYPE"));
    lists.burnType = ReadIdNames(query, QStringLiteral("DICT_BURNCDTYPE"));
    lists.mpaa = WithMore(ReadIdNames(query, QStringLiteral("DICT_MPAA")));
    lists.hk = WithMore(ReadIdNames(query, QStringLiteral("DICT_HK")));
    // The history uses its own transaction, separate from the one above.
    if (withHistory)
        ReadEarlierAnswers(database, lists);
    return lists;
}

void ReadEarlierAnswers(TDatabase& database, TMovieReferenceLists& lists) {
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    const QString audio = QStringLiteral("COLLECTION_AUDIO");
    lists.cdLocations = ReadHistory(query, QStringLiteral("COLLECTION"), "CD_LOCATION");
    lists.burnNames = ReadHistory(query, QStringLiteral("COLLECTION_BURNS"), "NAME");
    lists.burnLocations = ReadHistory(query, QStringLiteral("COLLECTION_BURNS"), "LOCATION");
    lists.audioLanguages = ReadHistory(query, audio, "LANGUAGE");
    lists.audioFormats = ReadHistory(query, audio, "FORMAT");
    lists.audioChannels = ReadHistory(query, audio, "CHANNEL");
    lists.audioBitRates = ReadHistory(query, audio, "BITRATE");
}

QStringList RatingChoices(const TIdNameList& ratings, const QString& storedName) {
    QStringList names = ratings.names;
    // The marker is added only when missing, so a list built by WithMore does not get a second
    // one.
    if (!names.contains(More))
        names << More;
    // With names [G, PG, ……], a stored "R" gives [G, PG, ……, R], while a stored "PG" leaves the
    // list unchanged.
    if (!storedName.isEmpty() && !names.contains(storedName))
        names << storedName;
    return names;
}

QString RatingIdOfName(const TIdNameList& ratings, const QString& name) {
    // A name that is absent, or that appears in two rows such as "PG" twice, yields "0", the same
    // as the marker.
    if (name == More || ratings.names.count(name) != 1)
        return QStringLiteral("0");
    return QString::number(ratings.ids.value(ratings.names.indexOf(name)));
}

int HardDiskIdForLabel(const TIdNameList& hardDisks, const QString& volumeLabel) {
    if (volumeLabel.isEmpty())
        return -1;
    // Matches the whole name exactly, and the last match wins. A label that matches no name gives
    // index -1, which idAt returns as -1.
    return hardDisks.idAt(hardDisks.names.lastIndexOf(volumeLabel));
}

int ReleaseGroupIdInFileName(const TIdNameList& groups, const QString& fileName) {
    const QString upper = fileName.toUpper();
    int found = -1;
    for (int i = 0; i < groups.names.size(); ++i) {
        const QString name = groups.names.at(i).toUpper();
        // Empty names are skipped because every text contains the empty string. A later match
        // overwrites an earlier one, so the last matching group in SORTNO order wins.
        if (!name.isEmpty() && upper.contains(name))
            found = groups.idAt(i);
    }
    return found;
}

QList<TPickerChoice> LoadCountryChoices(TDatabase& database) {
    // Countries are ordered by English name, unlike the genre and subtitle lists, which follow
    // SORTNO.
    return ReadChoices(database, QStringLiteral("select ID, NAME, ENGLISHNAME from DICT_COUNTRY "
                                                "order by ENGLISHNAME"));
}

QList<TPickerChoice> LoadGenreChoices(TDatabase& database) {
    return ReadChoices(database, QStringLiteral("select ID, NAME, ENGLISHNAME from DICT_GENRE "
                                                "order by SORTNO"));
}

QList<TPickerChoice> LoadSubtitleChoices(TDatabase& database) {
    return ReadChoices(database,
                       QStringLiteral("select ID, NAME from DICT_SUBTITLES order by SORTNO"));
}

QList<TCategoryMenuNode> LoadCategoryMenu(TDatabase& database) {
    TMyCategories categories(database);
    const QList<TCategoryNode> nodes = categories.nodes();
    QList<TCategoryMenuNode> menu;
    for (const TCategoryNode& node : nodes)
        if (node.parentId == 0)
            if (auto top = MenuNode(categories, nodes, node))
                menu << *top;
    return menu;
}
