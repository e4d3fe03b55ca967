/*
 * Holds the state of the film picker: the candidates of a title search, the selected row, and the
 * IMDb and Douban number boxes. Selecting a row copies its numbers into the boxes. accept then
 * turns the selection or the boxes into a choice, asking the collector before a film is added with
 * no numbers. Box texts are read through BoxNumber, so only plain digits count as numbers.
 */
#include "online/FilmPicker.h"

#include "app/UserPrompt.h"

namespace {

// What a number box gives: its digits, or nothing when it holds anything else
// (a half-pasted address must not be taken for a number).
QString BoxNumber(const QString& text) {
    // " 123 " gives "123". "tt123" gives an empty string because 't' is not a digit. An empty box
    // stays empty.
    const QString trimmed = text.trimmed();
    for (const QChar c : trimmed)
        if (c < u'0' || c > u'9')
            return QString();
    return trimmed;
}

} // namespace

TFilmPickerModel::TFilmPickerModel(const QString& filmName, const QString& folderPath,
                                   const QString& imdbId, const QString& doubanId,
                                   const TFilmSearchResultList& candidates)
    : m_filmName(filmName)
    , m_folderPath(folderPath)
    , m_imdbText(imdbId)
    , m_doubanText(doubanId)
    , m_candidates(candidates) {}

QString TFilmPickerModel::groupCaption() const {
    QString caption = QStringLiteral("共搜索到") + QString::number(m_candidates.size()) +
                      QStringLiteral("条相关信息");
    if (m_candidates.isEmpty())
        caption += QStringLiteral("，请尽量缩短片名重新搜索");
    return caption;
}

// A row out of range clears the selection but leaves the boxes' texts as they are.
void TFilmPickerModel::select(int row) {
    if (row < 0 || row >= m_candidates.size()) {
        m_selected = -1;
        return;
    }
    m_selected = row;
    m_imdbText = m_candidates.at(row).IMDBID;
    m_doubanText = m_candidates.at(row).DouBanID;
}

// With an empty list, select(0) selects nothing and the boxes stay empty.
void TFilmPickerModel::replaceCandidates(const TFilmSearchResultList& candidates) {
    m_imdbText.clear();
    m_doubanText.clear();
    m_candidates = candidates;
    m_selected = -1;
    select(0);
}

// The box numbers are used even with a row selected, so edits made after selecting are kept.
// Without a row, the model's own film name goes with the boxes.
std::optional<TFilmPickerChoice> TFilmPickerModel::accept(TUserPrompt& prompt) const {
    const QString imdbId = BoxNumber(m_imdbText);
    const QString doubanId = BoxNumber(m_doubanText);
    if (m_selected >= 0)
        return TFilmPickerChoice{m_candidates.at(m_selected).FilmName, imdbId, doubanId};
    if (!imdbId.isEmpty() || !doubanId.isEmpty())
        return TFilmPickerChoice{m_filmName, imdbId, doubanId};
    if (!prompt.askYesNo(QStringLiteral("警告"),
                         QStringLiteral("在线搜索未能获取影片任何信息，是否直接添加影片？")))
        return std::nullopt;
    return TFilmPickerChoice{m_filmName, QString(), QString()};
}

// Uses the candidate's own numbers, not the boxes', and expects a valid row.
TFilmPickerChoice TFilmPickerModel::choose(int row) const {
    const TFilmSearchResult& candidate = m_candidates.at(row);
    return {candidate.FilmName, candidate.IMDBID, candidate.DouBanID};
}

QString TFilmPickerModel::doubanPageUrl(const QString& doubanSite) const {
    return DoubanSubjectPageUrl(doubanSite, BoxNumber(m_doubanText));
}

// A blank ID gives an empty address. The site is used as given, followed by "/subject/" and the
// trimmed ID.
QString DoubanSubjectPageUrl(const QString& doubanSite, const QString& doubanId) {
    if (doubanId.trimmed().isEmpty())
        return QString();
    return doubanSite + QStringLiteral("/subject/") + doubanId.trimmed();
}
