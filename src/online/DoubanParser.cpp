#include "online/DoubanParser.h"

#include "online/ImdbParser.h"
#include "online/TextCut.h"

#include <QRegularExpression>

#include <algorithm>

#include <optional>

namespace {

// ---------------------------------------------------------------- what page is it

QStringView PageTitle(QStringView page) {
    return TTextCut(page).between(u"<title>", u"</title>").trimmed().view();
}

// Douban's answers to a client it takes for a robot: the "abnormal requests
// from your IP" page, the redirect to its security check, the ban page, and
// the login page it sends instead of the content.
bool LooksBlocked(QStringView page) {
    const QStringView title = PageTitle(page);
    return page.contains(u"检测到有异常请求") || page.contains(u"sec.douban.com") ||
           title.contains(u"禁止访问") || title.contains(u"登录");
}

TPageReadStatus NotReadStatus(QStringView page) {
    return LooksBlocked(page) ? TPageReadStatus::Blocked : TPageReadStatus::NotRecognised;
}

bool IsDigits(QStringView text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A number the program will put into a request path: digits only.
QString Number(const TTextCut& text) {
    const QStringView trimmed = text.trimmed().view();
    return IsDigits(trimmed) ? trimmed.toString() : QString();
}

bool IsWebAddress(const QString& link) {
    return link.startsWith(QStringLiteral("http://")) ||
           link.startsWith(QStringLiteral("https://"));
}

// ---------------------------------------------------------------- searches

// The results of a search page: the pieces of its article (left of the
// aside) before each "</table>", one per film.
QList<QStringView> SearchRows(const TTextCut& region) {
    return region.found() ? SplitPieces(region.view(), u"</table>", false) : QList<QStringView>{};
}

TTextCut SearchRegion(QStringView page) {
    return TTextCut(page).between(u"<div class=\"article\">", u"<div class=\"aside\">");
}

// "搜索: 肖申克". A film may be called 搜索 too: its subject page is titled "搜索 (豆瓣)".
bool IsSearchPage(QStringView page, const TTextCut& region) {
    const QStringView title = PageTitle(page);
    return region.found() && title.contains(u"搜索") && !title.contains(u"(豆瓣)");
}

// "肖申克的救赎 / <span style="font-size:12px;">月黑高飞(港)  /  刺激1995(台)</span>"
// -> "肖申克的救赎/月黑高飞(港)/刺激1995(台)".
QString JoinedLinkText(QString text) {
    text.remove(QStringLiteral("<span style=\"font-size:12px;\">"));
    text.remove(QStringLiteral("</span>"));
    QStringList parts;
    for (const QStringView part : SplitPieces(text, u"/", true))
        parts << TrimControls(part).toString();
    return DecodeHTMLEntities(parts.join(u'/'));
}

// The year the small print begins with, when it looks like one.
QString SmallPrintYear(const TTextCut& rest) {
    const QStringView small = rest.after(u"<p class=\"pl\">").view();
    if (small.size() < 4)
        return {};
    const QStringView year = small.first(4);
    const bool plausible = year.startsWith(u"19") || year.startsWith(u"20");
    return plausible && IsDigits(year) ? year.toString() : QString();
}

TFilmSearchResult TitleSearchResult(QStringView row, int number) {
    TFilmSearchResult result;
    result.ID = QString::number(number);
    const TTextCut subject = TTextCut(row).after(u"/subject/");
    result.DouBanID = Number(subject.upTo(u"/"));
    // A row without a subject link still gives what the rest of it holds.
    const TTextCut rest = subject.found() ? subject : TTextCut(row);
    const TTextCut link =
        rest.after(u"title=\"").after(u"\"").after(u"onclick=").after(u">").upTo(u"</a>");
    result.FilmName = JoinedLinkText(link.text());
    const QString year = SmallPrintYear(rest);
    if (!year.isEmpty())
        result.FilmName += QStringLiteral(" - (%1)").arg(year);
    return result;
}

// ---------------------------------------------------------------- subject page

// Douban writes its links to IMDb with the real site's address, whatever
// mirror the program itself fetches IMDb pages from.
QString ReadLinkedIMDbNumber(QStringView page) {
    qsizetype first = -1;
    qsizetype length = 0;
    for (const QStringView address : {QStringView(u"http://www.imdb.com/title/tt"),
                                      QStringView(u"https://www.imdb.com/title/tt")}) {
        const qsizetype at = page.indexOf(address);
        if (at >= 0 && (first < 0 || at < first)) {
            first = at;
            length = address.size();
        }
    }
    if (first >= 0)
        return Number(TTextCut(page.sliced(first + length)).upTo(u"\""));
    // Today's pages write the number as plain text: "IMDb:</span> tt1375666<br>".
    QString plain =
        TTextCut(page).after(u"<span class=\"pl\">IMDb:</span>").upTo(u"<").trimmed().text();
    if (plain.startsWith(u"tt"))
        plain.remove(0, 2);
    return Number(TTextCut(plain));
}

bool IsAmongTitles(const QString& title, const QString& titles) {
    return titles.split(u'/').contains(title);
}

void ReadTitles(QStringView page, TDouBanInfo& info) {
    info.Title = TTextCut(PageTitle(page)).upTo(u"(豆瓣)").trimmed().text();
    QString alternatives = TTextCut(page)
                               .after(u"<span class=\"pl\">又名:</span>")
                               .upTo(u"<br/>")
                               .text()
                               .replace(QStringLiteral(" / "), QStringLiteral("/"));
    alternatives = TrimControls(alternatives).toString();
    if (alternatives.isEmpty())
        info.Title_cn = info.Title;
    else if (info.Title.isEmpty() || IsAmongTitles(info.Title, alternatives))
        info.Title_cn = alternatives;
    else
        info.Title_cn = info.Title + u'/' + alternatives;
}

QString ReadCover(QStringView page) {
    // Today's pages give the block a class attribute: <div id="mainpic" class="">.
    QString link = TTextCut(page)
                       .after(u"<div id=\"mainpic\"")
                       .after(u">")
                       .between(u"<img src=\"", u"\"")
                       .text();
    link.replace(QStringLiteral("/mpic/"), QStringLiteral("/lpic/")); // the large picture
    // Covers are kept as JPEG; the picture server gives each picture in both forms.
    if (link.endsWith(QStringLiteral(".webp")))
        link = link.chopped(5) + QStringLiteral(".jpg");
    return IsWebAddress(link) ? link : QString();
}

// The copyright notice Douban appends to a plot, with a relative link or with
// the absolute address of one of its sites.
void RemoveCopyrightNotices(QString& plot) {
    const QString notice = QStringLiteral(
        "<span class=\"pl\">&nbsp; &nbsp;<a href=\"%1/about?topic=copyright\"> &copy; 豆瓣</a>%2");
    plot.remove(notice.arg(QString(), QString()));
    for (const char16_t* site : {u"http://movie.douban.com", u"https://movie.douban.com",
                                 u"http://www.douban.com", u"https://www.douban.com"})
        plot.remove(notice.arg(QString::fromUtf16(site), QStringLiteral("</span>")));
}

void CutBefore(QString& text, const QString& marker) {
    const qsizetype at = text.indexOf(marker);
    if (at >= 0)
        text.truncate(at);
}

void KeepAfter(QString& text, const QString& marker) {
    const qsizetype at = text.indexOf(marker);
    if (at >= 0)
        text.remove(0, at + marker.size());
}

// The text of the plot block up to its first span end; nothing when the page
// has no plot section.
std::optional<QString> RawPlot(QStringView page) {
    TTextCut related = TTextCut(page).after(u"<div class=\"related_info\">");
    if (!related.found()) // today's pages: <div class="related-info" style="…">
        related = TTextCut(page).after(u"<div class=\"related-info\"").after(u">");
    if (!related.upTo(u"</h2>").contains(u"剧情简介"))
        return std::nullopt;
    // "link-report", and "link-report-intra" on today's pages.
    TTextCut report = related.after(u"<div class=\"indent\" id=\"link-report").after(u">");
    if (!report.found())
        return std::nullopt;
    // A long plot is shown shortened; the whole of it sits in a hidden span.
    if (report.contains(u"<span class=\"all hidden\">"))
        report = report.after(u"<span class=\"all hidden\">");
    const TTextCut firstSpan = report.upTo(u"</span>");
    return (firstSpan.found() ? firstSpan : report).text();
}

QString CleanedPlot(QString plot) {
    RemoveCopyrightNotices(plot);
    if (plot.contains(QStringLiteral("豆瓣成员常用的标签"))) {
        CutBefore(plot, QStringLiteral("豆瓣成员常用的标签"));
        CutBefore(plot, QStringLiteral("</"));
    }
    // The middle dot of transliterated names (蒂姆·罗宾斯) comes as "?" from
    // pages that went through a code page without it.
    plot.replace(u'?', QChar(0x00B7));
    plot.remove(QStringLiteral("<span class=\"short\">"));
    plot.remove(QStringLiteral("<span property=\"v:summary\">"));
    plot.remove(QStringLiteral("<span property=\"v:summary\" class=\"\">"));
    plot.replace(QStringLiteral("<br/>"), QStringLiteral("\r\n"));
    CutBefore(plot, QStringLiteral("<span class=\"pl\">"));
    // A film with a Douban site of its own has the site's link before the plot.
    if (plot.contains(QStringLiteral("豆瓣小站"))) {
        KeepAfter(plot, QStringLiteral("豆瓣小站"));
        if (plot.contains(QStringLiteral("豆瓣官方小站")))
            KeepAfter(plot, QStringLiteral("</a>"));
    }
    return DecodeHTMLEntities(plot); // not trimmed: the plot keeps its indentation
}

// Today's pages indent the plot's markup: the lines lose the blanks and line
// breaks of the page's layout, not the ideographic spaces that indent them.
QString WithoutLayoutBlanks(const QString& plot) {
    QStringList lines;
    for (QString line : plot.split(QRegularExpression(QStringLiteral("\\r?\\n")))) {
        while (!line.isEmpty() && (line.front() == u' ' || line.front() == u'\t'))
            line.remove(0, 1);
        while (!line.isEmpty() && (line.back() == u' ' || line.back() == u'\t'))
            line.chop(1);
        lines << line;
    }
    while (!lines.isEmpty() && lines.front().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines.join(QStringLiteral("\r\n"));
}

QString ReadPlot(QStringView page) {
    const std::optional<QString> raw = RawPlot(page);
    if (!raw)
        return QStringLiteral("暂无剧情介绍");
    const bool todaysLayout = page.contains(u"<div class=\"related-info\"");
    return todaysLayout ? WithoutLayoutBlanks(CleanedPlot(*raw)) : CleanedPlot(*raw);
}

bool IsSubjectPage(QStringView page) {
    return PageTitle(page).contains(u"(豆瓣)") && page.contains(u"/feed/subject/");
}

} // namespace

QString PlotOutline(const QString& plot) {
    // 100 characters, not 100 UTF-16 units: a character outside the BMP stays whole.
    qsizetype end = 0;
    for (int characters = 0; characters < 100 && end < plot.size(); ++characters)
        end += (plot[end].isHighSurrogate() && end + 1 < plot.size()) ? 2 : 1;
    return plot.left(end) + QStringLiteral("……");
}

TDoubanIMDbSearch ParseDoubanIMDbSearch(const QString& page) {
    TDoubanIMDbSearch result;
    const TTextCut region = SearchRegion(page);
    if (!IsSearchPage(page, region)) {
        result.status = NotReadStatus(page);
        return result;
    }
    result.status = TPageReadStatus::Read;
    for (const QStringView row : SearchRows(region)) {
        result.DouBanID = Number(TTextCut(row).between(u"/subject/", u"/"));
        if (!result.DouBanID.isEmpty())
            break;
    }
    return result;
}

TDoubanTitleSearch ParseDoubanTitleSearch(const QString& page) {
    TDoubanTitleSearch result;
    const TTextCut region = SearchRegion(page);
    if (!IsSearchPage(page, region)) {
        result.status = NotReadStatus(page);
        return result;
    }
    result.status = TPageReadStatus::Read;
    int number = 0;
    for (const QStringView row : SearchRows(region))
        result.results << TitleSearchResult(row, ++number);
    return result;
}

TDoubanSubjectPage ParseDoubanSubjectPage(const QString& page) {
    TDoubanSubjectPage result;
    if (!IsSubjectPage(page)) {
        result.status = NotReadStatus(page);
        return result;
    }
    result.status = TPageReadStatus::Read;
    TDouBanInfo& info = result.info;
    info.DouBanID = Number(TTextCut(page).between(u"/feed/subject/", u"/"));
    ReadTitles(page, info);
    info.web = TTextCut(page)
                   .after(u"<span class=\"pl\">官方网站:</span>")
                   .between(u"<a href=\"", u"\"")
                   .text();
    info.IMDBID = ReadLinkedIMDbNumber(page);
    info.CoverPhotoLink = ReadCover(page);
    info.Plot = ReadPlot(page);
    info.PlotOutLine = PlotOutline(info.Plot);
    return result;
}

TDoubanPhotoList ParseDoubanPhotoList(const QString& page) {
    TDoubanPhotoList result;
    const TTextCut cover = TTextCut(page).after(u"<div class=\"cover\">");
    if (!cover.found()) {
        result.status = NotReadStatus(page);
        return result;
    }
    result.status = TPageReadStatus::Read;
    QString link = cover.between(u"img src=\"", u"\"").text();
    link.replace(QStringLiteral("/thumb/"), QStringLiteral("/raw/")); // the full-size picture
    if (IsWebAddress(link))
        result.coverPhotoLink = link;
    return result;
}
