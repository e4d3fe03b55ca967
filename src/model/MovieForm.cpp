/*
 * Converts between a stored film record (TMovies) and the editor's plain TMovieForm values, and
 * holds the editor's save checks, caption and path helpers. FormFromMovie fills a form by calling
 * ShowFilmFields and then ShowCollectionFields, and WriteMovieForm sends the values back through
 * WriteFilmInfo and WriteCollInfo. The tables FilmTexts, CollTexts and CollIds are read in both
 * directions, so a pair listed there is shown and saved with no other change. CheckMovieForm
 * returns only the first failing check's message.
 */
#include "model/MovieForm.h"

#include "model/MovieReferenceLists.h"
#include "model/Movies.h"
#include "online/ServiceRecords.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

// Compared with QString::size(), which counts UTF-16 code units, so a character outside the Basic
// Multilingual Plane uses two of the 512.
constexpr int MaxPlotOutline = 512;

double RatingValue(const QString& text) {
    return text.trimmed().toDouble();
}

// Empty or non-numeric vote text becomes 0, in the same way as RatingValue.
qint64 VotesValue(const QString& text) {
    return text.trimmed().toLongLong();
}

// Clamps before formatting, so an out-of-range form value is stored in range: 12.34 gives "10.0",
// -1 gives "0.0", 7.84 gives "7.8".
QString RatingText(double rating) {
    return QString::number(std::clamp(rating, 0.0, 10.0), 'f', 1);
}

// The stored rating ID stays while the name is the one it was stored with:
// the table may list that name twice or not at all.
QString RatingId(const TIdNameList& ratings, const QString& name, const QString& storedName,
                 const QString& storedId) {
    // Example: the name is still "PG" with stored ID "3", so "3" is kept. If the name changed, or
    // the stored ID is blank or "0", the ID is looked up again by name.
    const bool keepStored = name == storedName && !storedId.trimmed().isEmpty() &&
                            storedId.trimmed() != QLatin1String("0");
    return keepStored ? storedId : RatingIdOfName(ratings, name);
}

// The text boxes and the record fields they show; memo-like boxes are stored
// as typed, the others trimmed.
template <typename Record> struct TTextField {
    // Pointer to the form member that the text box fills.
    QString TMovieForm::*form;
    // Pointer to the record field that the form member mirrors.
    QString Record::*record;
    // False for memo-like boxes, whose leading and trailing spaces and line breaks are saved as
    // typed.
    bool trimmed = true;
};

// Order does not matter: each pair is copied on its own by ShowTexts and WriteTexts.
const TTextField<TFilmInfo> FilmTexts[] = {
    {&TMovieForm::title, &TFilmInfo::Title},
    {&TMovieForm::year, &TFilmInfo::FilmYear},
    {&TMovieForm::titleCn, &TFilmInfo::Title_cn},
    {&TMovieForm::titleEn, &TFilmInfo::Title_en},
    {&TMovieForm::plotOutline, &TFilmInfo::PlotOutLine, false},
    {&TMovieForm::company, &TFilmInfo::company},
    {&TMovieForm::webSite, &TFilmInfo::WebSite},
    {&TMovieForm::imdbId, &TFilmInfo::IMDBID},
    {&TMovieForm::doubanId, &TFilmInfo::DouBanID},
    {&TMovieForm::boxOfficeUrl, &TFilmInfo::BoxOfficeURL, false},
    {&TMovieForm::releaseDate, &TFilmInfo::ReleaseDate},
    {&TMovieForm::releaseCountry, &TFilmInfo::ReleaseCountry},
    {&TMovieForm::language, &TFilmInfo::Language},
    {&TMovieForm::runtime, &TFilmInfo::Runtime},
    {&TMovieForm::aspectRatio, &TFilmInfo::AspectRatio},
    {&TMovieForm::color, &TFilmInfo::color},
    {&TMovieForm::sound, &TFilmInfo::Sound},
    {&TMovieForm::plot, &TFilmInfo::plot, false},
};

// The copy-side counterpart of FilmTexts, used by ShowCollectionFields and WriteCollInfo.
const TTextField<TCollInfo> CollTexts[] = {
    {&TMovieForm::savePath, &TCollInfo::SavePath},
    {&TMovieForm::cdLocation, &TCollInfo::CD_LOCATION},
    {&TMovieForm::number, &TCollInfo::Number},
    {&TMovieForm::mediaFileName, &TCollInfo::MediaFileName},
    {&TMovieForm::fileFormat, &TCollInfo::FileFormat},
    {&TMovieForm::videoCode, &TCollInfo::VideoCode},
    {&TMovieForm::dpi, &TCollInfo::DPI},
    {&TMovieForm::mediaAspectRatio, &TCollInfo::AspectRatio},
    {&TMovieForm::frameRate, &TCollInfo::FrameRate},
    {&TMovieForm::scanType, &TCollInfo::ScanType},
    {&TMovieForm::overallBitRate, &TCollInfo::OverallBitRate},
    {&TMovieForm::overallBitRateMax, &TCollInfo::OverallBitRate_Max},
    {&TMovieForm::nfo, &TCollInfo::nfo, false},
    {&TMovieForm::notes, &TCollInfo::NOTES, false},
};

// The combo boxes: -1 (no selection) keeps what the record holds.
const std::pair<int TMovieForm::*, int TCollInfo::*> CollIds[] = {
    {&TMovieForm::cdTypeId, &TCollInfo::CD_TYPEID},
    {&TMovieForm::hardDiskId, &TCollInfo::HD_HDID},
    {&TMovieForm::burnTypeId, &TCollInfo::BURN_TYPEID},
    {&TMovieForm::mediaId, &TCollInfo::MediaID},
    {&TMovieForm::filmVersionId, &TCollInfo::FilmVerID},
    {&TMovieForm::groupId, &TCollInfo::GroupID},
    {&TMovieForm::archiveId, &TCollInfo::GDID},
    {&TMovieForm::threeDId, &TCollInfo::ThreeDID},
};

// Copies the record text into the form as stored, with no trimming on the way in.
template <typename Record, std::size_t N>
void ShowTexts(const TTextField<Record> (&fields)[N], const Record& record, TMovieForm& form) {
    for (const auto& field : fields)
        form.*field.form = record.*field.record;
}

// Example: a title of " Alien " is saved as "Alien", but a plot that starts with a blank line
// keeps it, because that entry has trimmed = false.
template <typename Record, std::size_t N>
void WriteTexts(const TTextField<Record> (&fields)[N], const TMovieForm& form, Record& record) {
    for (const auto& field : fields)
        record.*field.record = field.trimmed ? (form.*field.form).trimmed() : form.*field.form;
}

// Updates f in place. Record fields this function does not assign keep the values they already
// hold.
void WriteFilmInfo(const TMovieForm& form, const TMovieReferenceLists& lists, TFilmInfo& f) {
    WriteTexts(FilmTexts, form, f);
    f.IMDBRating = RatingText(form.imdbRating);
    f.DoubanRating = RatingText(form.doubanRating);
    // Negative vote counts are written as "0".
    f.IMDBVotes = QString::number(std::max<qint64>(form.imdbVotes, 0));
    f.DoubanVotes = QString::number(std::max<qint64>(form.doubanVotes, 0));
    f.BoxOffice = form.boxOffice;
    const QString mpaa = form.mpaaName.trimmed(), hk = form.hkName.trimmed();
    // The ID must be worked out before the next line replaces MPAA_Name. Otherwise RatingId would
    // always see an unchanged name and keep the old ID.
    f.MPAA_ID = RatingId(lists.mpaa, mpaa, f.MPAA_Name, f.MPAA_ID);
    f.MPAA_Name = mpaa;
    f.HK_ID = RatingId(lists.hk, hk, f.HK_Name, f.HK_ID);
    f.HK_Name = hk;
    f.DIS_DIRECTOR = PersonDisplayText(form.directors);
    f.DIS_PERSONATOR = PersonDisplayText(form.actors);
    // HavCover follows the cover bytes exactly. An emptied cover clears the flag, and any held
    // cover sets it.
    f.HavCover = !form.cover.isEmpty();
}

void WriteCollInfo(const TMovieForm& form, TCollInfo& c) {
    WriteTexts(CollTexts, form, c);
    // Example: a form mediaId of -1 with a record MediaID of 5 leaves 5. Any other value, 0
    // included, overwrites it.
    for (const auto& [formId, recordId] : CollIds)
        if (form.*formId != -1)
            c.*recordId = form.*formId;
    c.Capacity = form.capacity;
    c.SAVEMODE = form.saveMode;
    // Negative counts are saved as 0, as are the burn counts below.
    c.CD_COUNT = std::max(form.cdCount, 0);
    c.CD_DATE = form.cdDate;
    c.CD_Price = form.cdPrice;
    c.BURN_COUNT = std::max(form.burnCount, 0);
    c.CollDate = form.collDate;
}

// Takes the list by value, so the form's own list is not renumbered. Three tracks get ids 1, 2 and
// 3, whatever ids they held before.
TAudioList NumberedAudio(TAudioList audio) {
    for (int i = 0; i < audio.size(); ++i)
        audio[i].id = i + 1;
    return audio;
}

} // namespace

// Starts from a default form and passes keepCover as false, so the record's cover is always loaded
// here.
TMovieForm FormFromMovie(const TMovies& movie) {
    TMovieForm form;
    ShowFilmFields(movie, form, false);
    ShowCollectionFields(movie, form);
    form.myCustom = movie.MyCustom();
    form.posters = movie.PosterFiles();
    return form;
}

void ShowFilmFields(const TMovies& movie, TMovieForm& form, bool keepCover) {
    const TFilmInfo& f = movie.Film_info();
    ShowTexts(FilmTexts, f, form);
    form.imdbRating = RatingValue(f.IMDBRating);
    form.doubanRating = RatingValue(f.DoubanRating);
    form.imdbVotes = VotesValue(f.IMDBVotes);
    form.doubanVotes = VotesValue(f.DoubanVotes);
    form.boxOffice = f.BoxOffice;
    // With keepCover true, form.cover is left untouched, so a cover already in the form outlives
    // the refresh.
    if (!keepCover)
        form.cover = f.HavCover ? movie.Film_CoverPhoto() : QByteArray();
    form.mpaaName = f.MPAA_Name;
    form.hkName = f.HK_Name;
    form.countries = movie.Film_Countrys();
    form.genres = movie.Film_Genres();
    form.directors = movie.Film_Directors();
    form.actors = movie.Film_Actors();
}

void ShowCollectionFields(const TMovies& movie, TMovieForm& form) {
    const TCollInfo& c = movie.Coll_Info();
    ShowTexts(CollTexts, c, form);
    // Record IDs are copied as they are, so a stored ID that a combo does not list still reaches
    // the form.
    for (const auto& [formId, recordId] : CollIds)
        form.*formId = c.*recordId;
    form.files = movie.Coll_MediaFiles();
    form.capacity = c.Capacity;
    form.saveMode = c.SAVEMODE;
    form.cdCount = c.CD_COUNT;
    form.cdDate = c.CD_DATE;
    form.cdPrice = c.CD_Price;
    form.burnCount = c.BURN_COUNT;
    form.burns = movie.Coll_BurnDisk();
    form.collDate = c.CollDate;
    form.subtitles = movie.Coll_SubTitles();
    form.audio = movie.Coll_Audio();
}

// Returns at the first failure, so at most one message comes back. An empty result means every
// check passed.
QString CheckMovieForm(const TMovieForm& form) {
    if (form.title.trimmed().isEmpty())
        return QStringLiteral("片名不能为空，请检查！　　");
    // Only the length of the trimmed text is checked: "2024 " passes and "20245" fails.
    if (form.year.trimmed().size() > 4)
        return QStringLiteral("年份只能为四位数字，请检查！　　");
    // The untrimmed outline is measured, matching how WriteTexts stores it.
    if (form.plotOutline.size() > MaxPlotOutline)
        return QStringLiteral("简介不能超过512个字符，请检查！\r\n\r\n"
                              "详细介绍请放入“剧情介绍”栏目，那里没有字数的限制。");
    return {};
}

// The film fields are written before the setters, and the copy fields after them. WriteFilmInfo
// and WriteCollInfo change the record's structs in place through the references returned by
// Film_info and Coll_Info.
void WriteMovieForm(const TMovieForm& form, const TMovieReferenceLists& lists, TMovies& movie) {
    WriteFilmInfo(form, lists, movie.Film_info());
    movie.SetFilm_CoverPhoto(form.cover);
    movie.Set_Film_Directors(form.directors);
    movie.Set_Film_Actors(form.actors);
    movie.Set_Film_Genres(form.genres);
    movie.Set_Film_Countrys(form.countries);
    movie.Set_PosterFiles(form.posters);
    WriteCollInfo(form, movie.Coll_Info());
    movie.Set_Coll_MediaFiles(form.files);
    movie.Set_Coll_Burns(form.burns);
    // The audio list is renumbered from 1 in list order before it is stored.
    movie.Set_Coll_Audio(NumberedAudio(form.audio));
    movie.Set_Coll_SubTitles(form.subtitles);
    movie.Set_MyCustom(form.myCustom);
}

QString EditorCaption(const QString& titleText, bool newFilm) {
    const QString title = titleText.trimmed();
    // The trimmed title is used, so a title made only of spaces falls back to the new or edit
    // caption.
    if (!title.isEmpty())
        return QStringLiteral("属性 - [") + title + u']';
    return newFilm ? QStringLiteral("属性 - [新增]") : QStringLiteral("属性 - [编辑]");
}

QString PersonCaption(const TPerson& person) {
    // The trim drops the joining space when one name is empty. When both names are empty the
    // caption is empty.
    return QString(person.Name_cn + u' ' + person.Name_en).trimmed();
}

// Example: "D:\Films\Alien\BDMV\STREAM\00001.m2ts" gives "D:\Films\Alien". "/mnt/a/movie.mkv"
// gives "/mnt/a". A bare "movie.mkv" gives an empty string.
QString BluRaySavePath(const QString& mainFile) {
    // A separator must come before BDMV, and a separator or the end of the text after it, so a
    // folder such as "BDMVX" does not match.
    static const QRegularExpression bdmv(QStringLiteral("[\\\\/]BDMV(?:[\\\\/]|$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    qsizetype cut = -1;
    // Keeps the start of the last match, so a path with two BDMV folders is cut at the deeper one.
    for (auto it = bdmv.globalMatch(mainFile); it.hasNext();)
        cut = it.next().capturedStart();
    if (cut < 0)
        cut = std::max(mainFile.lastIndexOf(u'/'), mainFile.lastIndexOf(u'\\'));
    return cut < 0 ? QString() : mainFile.left(cut);
}
