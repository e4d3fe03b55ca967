/*
 * Reads and stores one row of DICT_PERSON for the artist editor. load fetches the row for an
 * existing ID. saveProblem checks the typed fields, giving the editor's name hint first, then the
 * IMDb number, then the column checks of CheckPersonFields. save either inserts the row under the
 * largest ID + 1 and then behaves as an existing person, or updates the row by ID and throws
 * NotFound when no row changed.
 */
#include "model/ArtistEditor.h"

#include "db/DbError.h"
#include "db/Pinyin.h"
#include "db/Query.h"
#include "db/QueryHelpers.h"
#include "db/TableIds.h"
#include "db/Transaction.h"
#include "model/MovieTypes.h"
#include "model/PersonJson.h"

#include <QHash>

const QString ArtistNameMissing = QStringLiteral("中文名或英文名至少需要输入一项！  ");

namespace {

// CheckPersonFields names the fields by their JSON keys; the editor by its labels.
QString EditorWording(const QString& problem) {
    static const QHash<QString, QString> labels{
        {QStringLiteral("Name_cn"), QStringLiteral("中文名")},
        {QStringLiteral("Name_en"), QStringLiteral("英文名")},
        {QStringLiteral("IMDBID"), QStringLiteral("IMDB编号")},
        {QStringLiteral("BirthDate"), QStringLiteral("生日")}};
    // The problem text is split at the full-width colon. Without one, indexOf gives -1, left(-1)
    // keeps the whole text, and the text comes back unchanged unless it equals a key. Example:
    // "IMDBID：…" becomes "IMDB编号：…".
    const qsizetype colon = problem.indexOf(QStringLiteral("："));
    const QString key = problem.left(colon);
    return labels.contains(key) ? labels.value(key) + problem.mid(colon) : problem;
}

} // namespace

// Any ID of zero or less counts as new.
TArtistEditor::TArtistEditor(TDatabase& database, int personId)
    : m_database(database)
    , m_personId(personId)
    , m_new(personId <= 0) {}

std::optional<TArtistFields> TArtistEditor::load() const {
    if (m_new)
        return std::nullopt;
    TTransaction transaction(m_database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    query.open(QStringLiteral("select NAME, ENGLISHNAME, IMDBID, BIRTHDAY, BIOGRAPHY, PHOTO "
                              "from DICT_PERSON where ID = :ID"),
               {{QStringLiteral("ID"), m_personId}});
    // A deleted row reads as nothing, the same as a new person.
    if (!query.next())
        return std::nullopt;
    // Read by position, so the order must follow the select list; PHOTO is read as bytes.
    return TArtistFields{query.value(0).toString(), query.value(1).toString(),
                         query.value(2).toString(), query.value(3).toString(),
                         query.value(4).toString(), query.value(5).toByteArray()};
}

QString TArtistEditor::saveProblem(const TArtistFields& fields) const {
    // Names made only of spaces count as empty.
    if (fields.name.trimmed().isEmpty() && fields.englishName.trimmed().isEmpty())
        return ArtistNameMissing;
    // An IMDb number that is not all digits stops here, so its message never comes together with
    // the column checks.
    if (const QString problem = imdbProblem(fields.imdbId); !problem.isEmpty())
        return problem;
    TPerson person;
    person.Name_cn = fields.name;
    person.Name_en = fields.englishName;
    person.IMDBID = fields.imdbId;
    person.BirthDate = fields.birthday;
    QStringList problems;
    for (const QString& problem : CheckPersonFields(person))
        problems << EditorWording(problem);
    // Several column problems come back one per line.
    return problems.isEmpty() ? QString() : problems.join(u'\n');
}

QString TArtistEditor::imdbProblem(const QString& imdbId) {
    // Spaces at either end are ignored, and an empty number passes; "nm0000123" fails at the "n".
    for (const QChar c : imdbId.trimmed())
        if (c < u'0' || c > u'9')
            return QStringLiteral("IMDB编号只能填写数字（“nm”之后的部分）！");
    return {};
}

int TArtistEditor::save(const TArtistFields& fields) {
    const QString name = fields.name.trimmed();
    QVariantHash values{
        {QStringLiteral("IMDBID"), fields.imdbId.trimmed()},
        {QStringLiteral("NAME"), name},
        {QStringLiteral("BIRTHDAY"), fields.birthday.trimmed()},
        {QStringLiteral("BIOGRAPHY"), fields.biography},
        {QStringLiteral("ENGLISHNAME"), fields.englishName.trimmed()},
        {QStringLiteral("PYM"), PinyinInitials(name)},
        {QStringLiteral("PHOTO"), fields.photo.isEmpty() ? QVariant() : QVariant(fields.photo)}};
    if (m_new) {
        // The new ID is the table's largest ID plus one: with 41 as the largest, the person gets
        // 42.
        const int id = GetMaxID(m_database, QStringLiteral("DICT_PERSON")) + 1;
        values.insert(QStringLiteral("ID"), id);
        ExecuteCommitted(
            m_database,
            QStringLiteral("insert into DICT_PERSON (ID, IMDBID, NAME, BIRTHDAY, "
                           "PHOTO, BIOGRAPHY, ENGLISHNAME, PYM) values (:ID, :IMDBID, "
                           ":NAME, :BIRTHDAY, :PHOTO, :BIOGRAPHY, :ENGLISHNAME, :PYM)"),
            values);
        m_personId = id;
        m_new = false; // saving again updates the person just added
        return id;
    }
    values.insert(QStringLiteral("ID"), m_personId);
    // Takes the count of rows the update changed.
    const quint64 changed = ExecuteCommitted(
        m_database,
        QStringLiteral("update DICT_PERSON set IMDBID = :IMDBID, NAME = :NAME, "
                       "BIRTHDAY = :BIRTHDAY, PHOTO = :PHOTO, BIOGRAPHY = :BIOGRAPHY, "
                       "ENGLISHNAME = :ENGLISHNAME, PYM = :PYM where ID = :ID"),
        values);
    // No changed row means no row has this ID any more.
    if (changed == 0)
        throw TDbError(TDbError::Kind::NotFound,
                       QStringLiteral("这位艺术家已不在资料库中（可能已被删除）。"));
    return m_personId;
}
