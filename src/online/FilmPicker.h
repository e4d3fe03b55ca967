#pragma once

#include "online/FilmSearchResult.h"

#include <QString>

#include <optional>

class TUserPrompt;

// The film the collector settled on in a picker: the name the film is added
// under and the numbers its information is downloaded by (either may be empty).
struct TFilmPickerChoice {
    QString filmName;
    QString imdbId;
    QString doubanId;

    bool operator==(const TFilmPickerChoice&) const = default;
};

// The picker shown while films are added from files: the candidates of a
// title search, the film's name and folder, and two number boxes the
// collector may fill by hand. The window shows this state and forwards clicks.
class TFilmPickerModel {
public:
    TFilmPickerModel(const QString& filmName, const QString& folderPath, const QString& imdbId,
                     const QString& doubanId, const TFilmSearchResultList& candidates);

    const QString& filmName() const { return m_filmName; }
    const QString& folderPath() const { return m_folderPath; }
    const QString& imdbText() const { return m_imdbText; }
    const QString& doubanText() const { return m_doubanText; }
    const TFilmSearchResultList& candidates() const { return m_candidates; }
    int selectedRow() const { return m_selected; }

    // "共搜索到" + n + "条相关信息", with the hint to shorten the title when n is 0.
    QString groupCaption() const;

    void setFilmName(const QString& name) { m_filmName = name; }
    void setFolderPath(const QString& path) { m_folderPath = path; }
    void setImdbText(const QString& text) { m_imdbText = text; }
    void setDoubanText(const QString& text) { m_doubanText = text; }

    // Selecting a row copies its numbers into the boxes; -1 clears the selection.
    void select(int row);
    // A new search's candidates: boxes cleared, the first row selected.
    void replaceCandidates(const TFilmSearchResultList& candidates);

    // "确定": the selected row's name, or the film name without a selection,
    // with the numbers as the boxes hold them (trimmed; a box holding anything
    // but digits counts as empty). Without a selection and with both boxes
    // empty, the collector is asked whether to add the film without
    // information; no: std::nullopt (the picker is cancelled).
    std::optional<TFilmPickerChoice> accept(TUserPrompt& prompt) const;
    // Double-click: the row's own name and numbers.
    TFilmPickerChoice choose(int row) const;

    bool canOpenFolder() const { return !m_folderPath.trimmed().isEmpty(); }
    bool canBrowseWeb() const { return !m_doubanText.trimmed().isEmpty(); }
    // The Douban page of the number in the Douban box, on the configured site.
    QString doubanPageUrl(const QString& doubanSite) const;

private:
    QString m_filmName;
    QString m_folderPath;
    QString m_imdbText;
    QString m_doubanText;
    TFilmSearchResultList m_candidates;
    int m_selected = -1;
};

// The film's subject page on the Douban site ("/subject/" + number); empty
// without a number.
QString DoubanSubjectPageUrl(const QString& doubanSite, const QString& doubanId);
