#pragma once

#include <QList>

#include <functional>

class TDatabase;

// The "更新信息" commands over the chosen films, in their order.
enum class TFilmUpdateKind {
    Information = 0,         // 影片资料
    RatingsAndBoxOffice = 1, // 影片评分和票房
    Cover = 2,               // 封面图片
    Ratings = 3,             // 影片评分
    BoxOffice = 4,           // 票房信息
};

// One update of one stored film; false when the collector cancelled.
using TFilmUpdateStep = std::function<bool(int filmId)>;

struct TFilmUpdateSteps {
    TFilmUpdateStep information;
    TFilmUpdateStep ratings;
    TFilmUpdateStep boxOffice;
    TFilmUpdateStep cover;
};

// Runs the kind's updates film by film: ratings only for a film with an IMDb
// number, the cover only for one with an IMDb or a Douban number. The first
// cancel ends the run. Returns how many films were gone through (the
// cancelled one included).
int RunFilmUpdateBatch(TDatabase& catalogue, TFilmUpdateKind kind, const QList<int>& filmIds,
                       const TFilmUpdateSteps& steps);

// The question before "影片资料": an online update replaces the collector's own edits.
inline constexpr const char* InformationUpdateQuestion =
    "在线更新会使您自己编辑的内容丢失，是否确定在线更新影片资料？";
