/*
 * Builds one film's HTML page from a template and writes it, with the film's cover picture, under
 * the program folder's Temp folder. FilmPageValues collects a name-to-text map: every known name
 * starts empty, then it takes values from the film row, from the film's first copy and from its
 * directors and actors. Each value is escaped before it goes into the map. BuildFilmPage renames
 * the template's poster picture, rewrites any declared character set to utf-8 and then fills the
 * placeholders in one pass. WriteFilmPage loads the template (the file, or the built-in one),
 * writes the cover and then the page.
 */
#include "mainwin/FilmPage.h"

#include "app/AppGlobals.h"
#include "db/Decimal.h"
#include "db/Query.h"
#include "db/QueryHelpers.h"
#include "db/Transaction.h"
#include "mainwin/FilmDetails.h"
#include "model/CoverStore.h"
#include "platform/CodePage.h"
#include "platform/FileWriter.h"

#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

// Values are looked up by placeholder name and the template is scanned once:
// a filled-in value is never scanned again, so whatever a film's texts hold
// they cannot reach another placeholder. Every query binds the film ID.

namespace {

using TPageValues = QHash<QString, QString>;

// Bind name shared by every statement here; it must match the ":FILMID" written in their text.
const QString FilmIdParam = QStringLiteral("FILMID");

// Film columns shown as they are stored.
const QStringList PlainFilmColumns{QStringLiteral("Title_cn"),    QStringLiteral("Title_en"),
                                   QStringLiteral("RELEASEDATE"), QStringLiteral("RELEASECOUNTRY"),
                                   QStringLiteral("COUNTRY"),     QStringLiteral("LANGUAGE"),
                                   QStringLiteral("DIS_GENRE"),   QStringLiteral("FILMRUNTIME"),
                                   QStringLiteral("ASPECTRATIO"), QStringLiteral("SOUND"),
                                   QStringLiteral("COLOR"),       QStringLiteral("MPAA"),
                                   QStringLiteral("HK")};

// Film values built from several columns.
const QStringList ComposedFilmValues{QStringLiteral("IMDBLink"), QStringLiteral("plot"),
                                     QStringLiteral("BoxOffice"), QStringLiteral("Title"),
                                     QStringLiteral("IMDBVotes")};

// Each name is used twice: as the column read from the copy query and as the placeholder it fills.
// QHash keys are case-sensitive, so "aspectratio" here and "ASPECTRATIO" among the film columns
// are two different placeholders.
const QStringList CopyColumns{QStringLiteral("Media"),
                              QStringLiteral("FilmVersion"),
                              QStringLiteral("GroupName"),
                              QStringLiteral("Dis_SubTitles"),
                              QStringLiteral("Archive"),
                              QStringLiteral("savemodename"),
                              QStringLiteral("Format"),
                              QStringLiteral("DPI"),
                              QStringLiteral("videocode"),
                              QStringLiteral("overallbitrate"),
                              QStringLiteral("overallbitrate_max"),
                              QStringLiteral("aspectratio"),
                              QStringLiteral("Framerate"),
                              QStringLiteral("scantype")};

// Text of a named column, converted by ValueAsText. The plain and copy loops rely on it for every
// column they show.
QString ColumnText(const TQuery& query, const QString& column) {
    return ValueAsText(query.value(column));
}

// Each line break (CR LF, or a lone CR or LF: plots typed on other systems
// carry LF only) becomes "<br>", each space "&nbsp;" so runs of spaces show.
QString PlotHtml(const QString& plot) {
    // Escaping comes first so the "<br>" and "&nbsp;" added below are not escaped themselves. The
    // entities that escaping produces contain no spaces, so the last replace cannot break them.
    QString html = HtmlEscaped(plot);
    // CR LF must be replaced before a lone CR or LF. Otherwise "a\r\nb" would give "a<br><br>b"
    // instead of "a<br>b".
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    html.replace(u'\r', QStringLiteral("<br>"));
    html.replace(u'\n', QStringLiteral("<br>"));
    html.replace(u' ', QStringLiteral("&nbsp;"));
    return html;
}

// Giving every known name an empty value means that, when the film or copy row is missing, its
// placeholders are still replaced (by nothing) rather than left in the page.
void SetEmpty(TPageValues& values, const QStringList& names) {
    for (const QString& name : names)
        values.insert(name, QString());
}

// Adds the film's own values to the map; it reads nothing when the ID has no FILM row.
void AddFilmValues(TTransaction& transaction, int filmId, const QString& imdbSite,
                   TPageValues& values) {
    TQuery query(transaction);
    // Left joins keep the film row when it has no MPAA or Hong Kong rating. Each join compares the
    // FILM column with the dictionary ID cast to varchar(16).
    query.open(
        QStringLiteral("select a.TITLE_CN, a.TITLE_EN, a.RELEASEDATE, a.RELEASECOUNTRY, a.IMDBID,"
                       " a.COUNTRY, a.LANGUAGE, a.DIS_GENRE, a.FILMRUNTIME, a.ASPECTRATIO, a.SOUND,"
                       " a.COLOR, a.BOXOFFICE, a.TITLE, a.FILMYEAR, a.IMDBVOTES, a.IMDBRATING,"
                       " a.COVERID, a.PLOT, b.NAME as MPAA, c.NAME as HK from FILM a"
                       " left join DICT_MPAA b on a.MPAA_ID = cast(b.ID as varchar(16))"
                       " left join DICT_HK c on a.HONGKONG_ID = cast(c.ID as varchar(16))"
                       " where a.ID = :FILMID"),
        {{FilmIdParam, filmId}});
    // No film row: the film names keep the empty values set by FilmPageValues.
    if (!query.next())
        return;
    for (const QString& column : PlainFilmColumns)
        values.insert(column, HtmlEscaped(ColumnText(query, column)));
    // The link is imdbSite + "/title/tt" + IMDBID, so an empty IMDBID still gives a link ending in
    // "tt". It is escaped because it lands both in an href attribute and in the link text.
    values.insert(QStringLiteral("IMDBLink"),
                  HtmlEscaped(imdbSite + QStringLiteral("/title/tt") +
                              ColumnText(query, QStringLiteral("IMDBID"))));
    values.insert(QStringLiteral("plot"), PlotHtml(ColumnText(query, QStringLiteral("PLOT"))));
    // A null BOXOFFICE converts to 0 before BoxOfficeText formats it.
    values.insert(QStringLiteral("BoxOffice"),
                  HtmlEscaped(BoxOfficeText(query.value(QStringLiteral("BOXOFFICE")).toDouble())));
    // TITLE "Heat" with FILMYEAR 1995 gives "Heat（1995）", with full-width parentheses.
    values.insert(QStringLiteral("Title"),
                  HtmlEscaped(ColumnText(query, QStringLiteral("TITLE")) + QStringLiteral("（") +
                              ColumnText(query, QStringLiteral("FILMYEAR")) +
                              QStringLiteral("）")));
    // Despite its name this value holds the rating and the votes. For example, rating 8.3 with
    // 650000 votes gives "8.3/10 (650000票)".
    values.insert(
        QStringLiteral("IMDBVotes"),
        HtmlEscaped(ColumnText(query, QStringLiteral("IMDBRATING")) + QStringLiteral("/10 (") +
                    ColumnText(query, QStringLiteral("IMDBVOTES")) + QStringLiteral("票)")));
}

// Only the copy with the lowest ID is read, since it is ordered by ID and next is called once. The
// archive name is found by joining DICT_ARCHIVE on FLAG_WATCH.
void AddCopyValues(TTransaction& transaction, int filmId, TPageValues& values) {
    TQuery query(transaction);
    query.open(
        QStringLiteral("select a.DIS_SUBTITLES, a.FORMAT, a.DPI, a.VIDEOCODE, a.OVERALLBITRATE,"
                       " a.OVERALLBITRATE_MAX, a.ASPECTRATIO, a.FRAMERATE, a.SCANTYPE,"
                       " b.NAME as MEDIA, c.NAME as FILMVERSION, d.NAME as GROUPNAME,"
                       " e.NAME as ARCHIVE, f.NAME as SAVEMODENAME from COLLECTION a"
                       " left join DICT_MEDIA b on a.MEDIAID = b.ID"
                       " left join DICT_FILMVERSION c on a.FILMVERSIONID = c.ID"
                       " left join DICT_GROUP d on a.GROUPID = d.ID"
                       " left join DICT_ARCHIVE e on a.FLAG_WATCH = e.ID"
                       " left join DICT_SAVEMODE f on a.SAVEMODE = f.ID"
                       " where a.FILMID = :FILMID order by a.ID"),
        {{FilmIdParam, filmId}});
    // A film without copies keeps empty copy values.
    if (!query.next())
        return;
    for (const QString& column : CopyColumns)
        values.insert(column, HtmlEscaped(ColumnText(query, column)));
}

// Links to the people's IMDb pages, opened in a new window.
QString PeopleLinks(const QList<TFilmPerson>& people, const QString& imdbSite) {
    // Each person becomes a link to imdbSite + "/name/nm" + imdbId. Trimming the name plus the
    // English name removes the stray space when either one is empty.
    QStringList links;
    for (const TFilmPerson& person : people)
        links << QStringLiteral("<a href=\"") +
                     HtmlEscaped(imdbSite + QStringLiteral("/name/nm") + person.imdbId) +
                     QStringLiteral("\" target=\"_blank\">") +
                     HtmlEscaped(QString(person.name + u' ' + person.englishName).trimmed()) +
                     QStringLiteral("</a>");
    // Links are separated by two non-breaking spaces; an empty list gives an empty string.
    return links.join(QStringLiteral("&nbsp;&nbsp;"));
}

// Reads in a fixed order: empty defaults first, then the film and copy values, then the people.
TPageValues FilmPageValues(TDatabase& database, int filmId, const QString& imdbSite) {
    TPageValues values;
    for (const QStringList* names : {&PlainFilmColumns, &ComposedFilmValues, &CopyColumns})
        SetEmpty(values, *names);
    {
        // The film and copy reads share one read-only transaction. It ends at the closing brace,
        // before the people are loaded through the database itself.
        TTransaction transaction(database, TTransaction::Access::ReadOnly);
        AddFilmValues(transaction, filmId, imdbSite, values);
        AddCopyValues(transaction, filmId, values);
    }
    // The director and actor keys are always set, to an empty string when the film has no such
    // people.
    values.insert(QStringLiteral("FILM_DIRECTOR"),
                  PeopleLinks(LoadFilmDirectors(database, filmId, TPersonPhotos::Skip), imdbSite));
    values.insert(QStringLiteral("Film_Actors"),
                  PeopleLinks(LoadFilmActors(database, filmId, TPersonPhotos::Skip), imdbSite));
    return values;
}

// Replaces each "<!--###name###-->" whose name has a value; others stay.
QString FillPlaceholders(const QString& text, const TPageValues& values) {
    // A name is one or more word characters, so "<!--###Title_cn###-->" matches and a name with
    // spaces does not.
    const QRegularExpression placeholder(QStringLiteral("<!--###(\\w+)###-->"));
    QString page;
    page.reserve(text.size());
    // Marks how much of the template is already in the page. A match without a value does not move
    // it, so that placeholder is copied unchanged with the next chunk. For example,
    // "A<!--###x###-->B" with x = "1" gives "A1B"; without x the text stays as it is.
    qsizetype copied = 0;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const auto value = values.constFind(match.captured(1));
        if (value == values.cend())
            continue;
        page += QStringView(text).mid(copied, match.capturedStart() - copied);
        page += *value;
        copied = match.capturedEnd();
    }
    // Copies the rest after the last replaced placeholder, or the whole text when nothing was
    // replaced.
    page += QStringView(text).mid(copied);
    return page;
}

// The page is written in UTF-8, so a character set named by a <meta> tag of the
// template (older templates say gb2312) must name UTF-8 too.
QString DeclareUtf8(const QString& text) {
    // Finds every meta tag, in any letter case. Inside each one, the second group captures the
    // character set value after "charset=" and an optional quote.
    const QRegularExpression meta(QStringLiteral("<meta\\b[^>]*>"),
                                  QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression charset(QStringLiteral("(charset\\s*=\\s*[\"']?)([^\"'\\s;/>]+)"),
                                     QRegularExpression::CaseInsensitiveOption);
    QString page;
    qsizetype copied = 0;
    for (auto it = meta.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch tag = it.next();
        // Only the first charset within a tag is looked at.
        const QRegularExpressionMatch declared = charset.match(tag.captured());
        // A tag that names no character set, or already says utf-8 in any case, is copied
        // unchanged. A value such as "UTF8" differs from "utf-8" and is rewritten.
        if (!declared.hasMatch() ||
            declared.captured(2).compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0)
            continue;
        page += QStringView(text).mid(copied, tag.capturedStart() - copied);
        QString rewritten = tag.captured();
        // Offsets are relative to the tag's own text, since the charset match was run on the
        // captured tag. For example, content="text/html; charset=gb2312" becomes charset=utf-8.
        rewritten.replace(declared.capturedStart(2), declared.capturedLength(2),
                          QStringLiteral("utf-8"));
        page += rewritten;
        copied = tag.capturedEnd();
    }
    page += QStringView(text).mid(copied);
    return page;
}

// Writes the text as UTF-8 through WriteWholeFile and logs the error text when it fails.
bool WriteUtf8File(const QString& path, const QString& text) {
    const TFileWriteResult written = WriteWholeFile(path, text.toUtf8());
    if (!written)
        qWarning().noquote() << written.error();
    return written.ok();
}

// For example, 42 and ".jpg" give "42.jpg"; the page, its cover and the template's picture
// reference all use this name.
QString FilmFileName(int filmId, const char* extension) {
    return QString::number(filmId) + QLatin1String(extension);
}

} // namespace

// Characters other than the five listed, line breaks included, are copied as they are. The reserve
// is only a lower bound, since each entity is longer than its character.
QString HtmlEscaped(const QString& text) {
    QString html;
    html.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            html += QLatin1String("&amp;");
            break;
        case u'<':
            html += QLatin1String("&lt;");
            break;
        case u'>':
            html += QLatin1String("&gt;");
            break;
        case u'"':
            html += QLatin1String("&quot;");
            break;
        case u'\'':
            html += QLatin1String("&#39;");
            break;
        default:
            html += c;
        }
    }
    return html;
}

QString PageTemplatePath(const QString& appPath) {
    return QDir(appPath).filePath(QStringLiteral("Template/Basic/Index.htm"));
}

// Any existing file counts as a template, even an empty or unreadable one. The Template/Basic
// folder is created first, and the file is written only if that succeeds.
bool WriteDefaultPageTemplateIfMissing(const QString& appPath) {
    const QString path = PageTemplatePath(appPath);
    if (QFileInfo::exists(path))
        return true;
    return QDir().mkpath(QFileInfo(path).path()) && WriteUtf8File(path, DefaultPageTemplate());
}

QString ReadPageTemplate(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // ConvertInitialBom turns a leading byte-order mark into a character instead of dropping it.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString text = utf8(bytes);
    // On any invalid UTF-8 the whole file is decoded again from the ANSI code page, so a template
    // is never mixed from two encodings.
    if (utf8.hasError())
        text = CodePageToWide(bytes, SystemAnsiCodePage());
    // A null decoding result becomes an empty, non-null string. Only an unreadable file returns
    // null, and only that case makes LoadPageTemplate fall back.
    return text.isNull() ? QStringLiteral("") : text;
}

QString LoadPageTemplate(const QString& appPath) {
    const QString path = PageTemplatePath(appPath);
    // A missing or unreadable file gives null and therefore the built-in template. A readable
    // empty file is used as it is.
    const QString text = QFileInfo::exists(path) ? ReadPageTemplate(path) : QString();
    return text.isNull() ? DefaultPageTemplate() : text;
}

QString BuildFilmPage(TDatabase& database, int filmId, const QString& templateText,
                      const QString& imdbSite) {
    // The template's picture name is changed before any value is in place, so
    // a plot that mentions it is left as written.
    QString page = templateText;
    // Every occurrence is replaced. The built-in "Image/poster.jpg" becomes, for film 42,
    // "Image/42.jpg", next to the page in Temp where WriteFilmPage puts the cover.
    page.replace(QStringLiteral("poster.jpg"), FilmFileName(filmId, ".jpg"));
    // DeclareUtf8 runs on the template before the values go in, so it only ever sees the
    // template's own meta tags.
    return FillPlaceholders(DeclareUtf8(page), FilmPageValues(database, filmId, imdbSite));
}

// Removing the file first means a failed read or save leaves no picture from an earlier run.
bool WriteFilmCoverPicture(TDatabase& database, int filmId, const QString& path) {
    QFile::remove(path);
    TTransaction transaction(database, TTransaction::Access::ReadOnly);
    TQuery query(transaction);
    // COVERID 0 is not excluded here (LoadFilmCover does exclude it), so a film without its own
    // cover gets row 0's picture when that row exists.
    query.open(QStringLiteral("select b.COVER from FILM a join FILM_COVER b on b.ID = a.COVERID"
                              " where a.ID = :FILMID"),
               {{FilmIdParam, filmId}});
    return query.next() && SaveBlobPicture(path, query.bytes(QStringLiteral("COVER")));
}

TFilmPageFile WriteFilmPage(TDatabase& database, const QString& appPath, int filmId,
                            const QString& imdbSite) {
    const QDir program(appPath);
    // Creating Temp/Image also creates Temp, where the page goes.
    program.mkpath(QStringLiteral("Temp/Image"));
    const QString page = BuildFilmPage(database, filmId, LoadPageTemplate(appPath), imdbSite);
    // The cover's result is not checked; the page is written even without a picture.
    WriteFilmCoverPicture(
        database, filmId,
        program.filePath(QStringLiteral("Temp/Image/") + FilmFileName(filmId, ".jpg")));

    // The flag stays false unless the write below succeeds.
    TFilmPageFile file{program.filePath(QStringLiteral("Temp/") + FilmFileName(filmId, ".htm")),
                       false};
    // The new page replaces the old one whole; one that the browser or another
    // program holds and that cannot be replaced is left as it is.
    file.regenerated = WriteUtf8File(file.path, page);
    return file;
}

QString DefaultPageTemplate() {
    // Labels and their placeholders: copy values under the cover, film values
    // beside it.
    constexpr const char* copyRows[][2] = {{"媒体类型：", "Media"},
                                           {"影片版本：", "FilmVersion"},
                                           {"制作组：", "GroupName"},
                                           {"字幕：", "Dis_SubTitles"},
                                           {"归档：", "Archive"},
                                           {"保存方式：", "savemodename"},
                                           {"封装格式：", "Format"},
                                           {"视频编码：", "videocode"},
                                           {"平均码率：", "overallbitrate"},
                                           {"最大码率：", "overallbitrate_max"},
                                           {"分辨率：", "DPI"},
                                           {"画面比例：", "aspectratio"},
                                           {"帧率：", "Framerate"},
                                           {"扫描方式：", "scantype"}};
    // Unlike the copy rows, these rows hold ready-made HTML with their placeholders. IMDBLink
    // appears twice, and FillPlaceholders fills both because it replaces every match.
    constexpr const char* filmRows[][2] = {
        {"中文名：", "<!--###Title_cn###-->"},
        {"英文名：", "<!--###Title_en###-->"},
        {"IMDB链接：",
         "<a href=\"<!--###IMDBLink###-->\" target=\"_blank\"><!--###IMDBLink###--></a>"},
        {"IMDB评分：", "<!--###IMDBVotes###-->"},
        {"全球票房：", "<!--###BoxOffice###-->"},
        {"上映日期：", "<!--###RELEASEDATE###-->（<!--###RELEASECOUNTRY###-->）"},
        {"地区：", "<!--###COUNTRY###-->"},
        {"类型：", "<!--###DIS_GENRE###-->"},
        {"对白：", "<!--###LANGUAGE###-->"},
        {"时长：", "<!--###FILMRUNTIME###-->"},
        {"画面比例：", "<!--###ASPECTRATIO###-->"},
        {"声音：", "<!--###SOUND###-->"},
        {"颜色：", "<!--###COLOR###-->"},
        {"MPAA分级：", "<!--###MPAA###-->"},
        {"香港分级：", "<!--###HK###-->"},
        {"导演：", "<!--###FILM_DIRECTOR###-->"},
        {"主演：", "<!--###Film_Actors###-->"}};
    // Builds one label-and-content table row; labels are UTF-8 literals, so they are decoded with
    // fromUtf8.
    const auto row = [](const char* label, const QString& content) -> QString {
        return QStringLiteral("        <tr><td class=\"item\" nowrap=\"nowrap\" valign=\"top\">") +
               QString::fromUtf8(label) + QStringLiteral("</td><td class=\"content\">") + content +
               QStringLiteral("</td></tr>\n");
    };

    // The meta tag already declares utf-8, so DeclareUtf8 leaves this template unchanged.
    QString page =
        QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                       "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
                       "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
                       "<head>\n"
                       "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />\n"
                       "<title>无标题文档</title>\n"
                       "<style type=\"text/css\">\n"
                       "body, table, td, div, a { font-family: \"Microsoft YaHei\","
                       " \"WenQuanYi Micro Hei\", \"Noto Sans CJK SC\", sans-serif; }\n"
                       "body { margin: 8px; }\n"
                       ".page { width: 100%; max-width: 800px; }\n"
                       ".cover { width: 220px; }\n"
                       ".title { font-size: 20px; font-weight: bold; }\n"
                       ".item { font-size: 12px; font-weight: bold; }\n"
                       ".content { font-size: 12px; overflow-wrap: anywhere; }\n"
                       "@media (max-width: 400px) {\n"
                       "  .page > tbody > tr > td { display: block; width: auto; }\n"
                       "}\n"
                       "</style>\n"
                       "</head>\n"
                       "<body>\n"
                       "<table class=\"page\" border=\"0\" cellspacing=\"0\" cellpadding=\"4\">\n"
                       "  <tr>\n"
                       "    <td class=\"cover\" valign=\"top\">\n"
                       "      <img src=\"Image/poster.jpg\" height=\"210\" alt=\"\" />\n"
                       "      <table border=\"0\" cellspacing=\"0\" cellpadding=\"2\">\n");
    // The copy table sits under the cover picture. Each placeholder is built from the row's name,
    // so a name here must match one in CopyColumns to be filled.
    for (const auto& [label, name] : copyRows)
        page +=
            row(label, QStringLiteral("<!--###") + QLatin1String(name) + QStringLiteral("###-->"));
    page += QStringLiteral("      </table>\n"
                           "    </td>\n"
                           "    <td valign=\"top\">\n"
                           "      <div class=\"title\"><!--###Title###--></div>\n"
                           "      <table border=\"0\" cellspacing=\"0\" cellpadding=\"2\">\n");
    for (const auto& [label, content] : filmRows)
        page += row(label, QString::fromUtf8(content));
    page += QStringLiteral("      </table>\n"
                           "    </td>\n"
                           "  </tr>\n"
                           "  <tr>\n"
                           "    <td colspan=\"2\" valign=\"top\">\n"
                           "      <div class=\"item\">剧情介绍</div>\n"
                           "      <div class=\"content\"><!--###plot###--></div>\n"
                           "    </td>\n"
                           "  </tr>\n"
                           "</table>\n"
                           "</body>\n"
                           "</html>\n");
    return page;
}
