/*
 * Turns the cover view's settings items into the ordered rows of a card. A fixed table gives each
 * row's key, caption and V_FILM columns. CoverCardRows matches each settings item to a table entry
 * by key, ignoring case, and records whether the row is shown and at which position. It then keeps
 * the shown rows and sorts them by that position.
 */
#include "mainwin/CoverCardLayout.h"

#include <algorithm>

namespace {

struct TRowDefinition {
    const char* key;
    const char* caption;
    const char* field;
    const char* besideField;
    bool ratingPicture;
};

const TRowDefinition Rows[] = {
    {"Title", "", "TITLE", "", false},
    {"YearAndSortNO", "年份：", "FILMYEAR", "SORTNO", false},
    {"dis_genre", "类型：", "DIS_GENRE", "", false},
    {"ratingpic", "评分：", "", "", true},
    {"rating", "评分：", "IMDBRATING", "", false},
    {"RELEASEDATE", "上映：", "RELEASEDATE", "", false},
    {"COUNTRY", "地区：", "COUNTRY", "", false},
    {"FILMVERSION", "版本：", "FILMVERSION", "", false},
    {"Media", "媒体：", "MEDIA", "", false},
    {"DIS_SUBTITLES", "字幕：", "DIS_SUBTITLES", "", false},
    {"BOXOFFICE", "票房：", "BOXOFFICE", "", false},
    {"MPAA", "MPAA：", "MPAA", "", false},
    {"HK", "香港：", "HK", "", false},
    {"DIS_DIRECTOR", "导演：", "DIS_DIRECTOR", "", false},
    {"DIS_PERSONATOR", "主演：", "DIS_PERSONATOR", "", false},
    {"CAPACITY", "容量：", "CAPACITY", "", false},
    {"ARCHIVE", "归档：", "ARCHIVE", "", false},
    {"SAVEMODENAME", "收藏：", "SAVEMODENAME", "", false},
    {"HDNAME", "硬盘：", "HDNAME", "", false},
    {"Number", "编号：", "NUMBER", "", false},
};

TCoverCardRow MakeRow(const TRowDefinition& definition, int layer) {
    return {QString::fromLatin1(definition.key),
            QString::fromUtf8(definition.caption),
            QString::fromLatin1(definition.field),
            QString::fromLatin1(definition.besideField),
            definition.ratingPicture,
            layer};
}

const TRowDefinition* FindRow(const QString& key) {
    for (const TRowDefinition& row : Rows)
        if (key.compare(QLatin1String(row.key), Qt::CaseInsensitive) == 0)
            return &row;
    return nullptr;
}

} // namespace

QList<TCoverCardRow> CoverCardRows(const QList<TCoverViewItem>& items) {
    // Title, year with sort number, genre and rating picture are shown unless
    // the section says otherwise; every other row only when it says so.
    constexpr int RowCount = int(sizeof(Rows) / sizeof(Rows[0]));
    // Only the first four table entries start shown. A row that no item names keeps layer 0, so it
    // sorts above every row an item placed.
    bool shown[RowCount] = {true, true, true, true};
    int layers[RowCount] = {};
    int layer = 0;
    for (const TCoverViewItem& item : items) {
        ++layer;
        if (const TRowDefinition* definition = FindRow(item.key)) {
            // The pointer difference is the entry's index in the table. A key repeated in the
            // section takes its last item's shown flag and position.
            const int index = int(definition - Rows);
            shown[index] = item.shown;
            layers[index] = layer;
        }
    }
    QList<TCoverCardRow> rows;
    for (int i = 0; i < RowCount; ++i)
        if (shown[i])
            rows << MakeRow(Rows[i], layers[i]);
    // stable_sort keeps table order among equal layers; for example, the four default rows, all at
    // layer 0, stay title, year, genre, rating picture.
    std::stable_sort(rows.begin(), rows.end(), [](const TCoverCardRow& a, const TCoverCardRow& b) {
        return a.layer < b.layer;
    });
    return rows;
}
