/*
 * Reads Box Office Mojo's search and film pages by plain substring cutting. Both public readers
 * first classify the page through PageStatus and extract data only from a page marked Read. In
 * PageStatus, a site title or a page-specific marker means Read; otherwise the page is either a
 * robot check or not recognised. The search reader splits the result table into rows and turns
 * each row into a title, a dashed release date and a film address kept on the configured site. The
 * film reader finds the lifetime-grosses table and returns the first positive amount among
 * worldwide, domestic and foreign.
 */
#include "online/BoxOfficeMojoParser.h"

#include "online/ImdbParser.h"
#include "online/TextCut.h"

#include <QUrl>

#include <algorithm>

namespace {

constexpr auto SearchTable = u"<table border=\"0\" cellpadding=\"5\" cellspacing=\"0\">";
constexpr auto GrossesTable =
    u"<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"100%\">";
// Written in capitals on the pages of some years and in title case on others.
constexpr auto LifetimeGrosses = u"TOTAL LIFETIME GROSSES";

bool LooksLikeRobotCheck(QStringView page) {
    return page.contains(u"Robot Check") || page.contains(u"captcha", Qt::CaseInsensitive);
}

// Any page of the site names it in its title ("<title dir="ltr">Papillon - Box Office Mojo").
bool IsSitePage(QStringView page) {
    // The opening tag may carry attributes, so the title text starts after its first ">".
    const TTextCut title = TTextCut(page).after(u"<title").after(u">").upTo(u"</title>");
    return title.view().contains(u"Box Office Mojo", Qt::CaseInsensitive);
}

TPageReadStatus PageStatus(QStringView page, QStringView ownMark) {
    // A site title or the caller's own marker is enough. The robot check is looked for only when
    // neither is present, so a real page that happens to mention a captcha still reads.
    if (IsSitePage(page) || page.contains(ownMark, Qt::CaseInsensitive))
        return TPageReadStatus::Read;
    return LooksLikeRobotCheck(page) ? TPageReadStatus::Blocked : TPageReadStatus::NotRecognised;
}

bool IsDigits(QStringView text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// "12/18/2009" -> "2009-12-18", "7/4/1996" -> "1996-07-04"; empty for any
// other shape ("TBD", "N/A").
QString DashedDate(QStringView monthDayYear) {
    const QList<QStringView> parts = monthDayYear.split(u'/');
    // All three parts must be nonempty digits, so "12/18" or "12//2009" gives an empty date.
    if (parts.size() != 3 || !std::all_of(parts.begin(), parts.end(), IsDigits))
        return {};
    const auto twoDigits = [](QStringView part) {
        // Month and day are padded to two digits, but the year is kept as written, so "7/4/96"
        // gives "96-07-04".
        return part.size() == 1 ? u'0' + part.toString() : part.toString();
    };
    return parts[2].toString() + u'-' + twoDigits(parts[0]) + u'-' + twoDigits(parts[1]);
}

bool IsSiteRelativePath(QStringView path) {
    // "//" starts a scheme-relative address that can name another host, so only a single leading
    // slash counts as a path on the site.
    return path.startsWith(u'/') && !path.startsWith(u"//");
}

// The film page's address: the site's address and the link's path. A link
// that names the site in full keeps only its path; one to any other host
// gives nothing, so a page never chooses where the program connects next.
QString FilmPageAddress(const QString& site, const QString& link) {
    // A link "/movies/x" becomes the configured site address followed by "/movies/x".
    if (IsSiteRelativePath(link))
        return site + link;
    const QUrl url(link, QUrl::StrictMode);
    const QString host = url.host().toLower();
    const bool siteHost = host == u"boxofficemojo.com" ||
                          host.endsWith(QStringLiteral(".boxofficemojo.com")) ||
                          (!host.isEmpty() && host == QUrl(site).host().toLower());
    // The link is rejected if it does not parse, uses a scheme other than http or https, names a
    // host off the site, or carries user info. Hosts are lowercased before they are compared, so
    // letter case does not matter.
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https") || !siteHost ||
        !url.userInfo().isEmpty())
        return {};
    const QString path = url.path(QUrl::FullyEncoded);
    if (!IsSiteRelativePath(path))
        return {};
    // Only the path and query of an absolute link are kept and joined to the configured site, so
    // the scheme and host always come from the settings; any fragment is dropped.
    return site + path + (url.hasQuery() ? u'?' + url.query(QUrl::FullyEncoded) : QString());
}

// A row is "<td>[poster link] <a href="PATH">TITLE</a></td>" and six more
// cells, the last with the release date as a link.
std::optional<TBoxOfficeSearchResult> ResultFromRow(QStringView row, const QString& site) {
    TTextCut rest(row);
    // In a row with a poster, the first link belongs to the poster, so the search skips past it to
    // reach the title link.
    if (rest.contains(u"<img src"))
        rest = rest.after(u"</a>"); // the poster's own link to the film
    const TTextCut link = rest.after(u"<a href=\"");
    const QString url = FilmPageAddress(site, link.upTo(u"\">").text());
    TTextCut afterTitle = link.after(u"\">");
    const QString title = DecodeHTMLEntities(afterTitle.upTo(u"</a>").trimmed().text());
    // A row whose address was rejected, or whose title is empty, gives nothing and is left out of
    // the results.
    if (url.isEmpty() || title.isEmpty())
        return std::nullopt;
    // Six "<td" steps pass over the following cells to reach the last one, whose link text is the
    // release date.
    for (int cell = 0; cell < 6; ++cell)
        afterTitle = afterTitle.after(u"<td");
    const TTextCut date = afterTitle.after(u"<a href=").after(u"\">").upTo(u"</a>").trimmed();
    return TBoxOfficeSearchResult{title, DashedDate(date.view()), url};
}

// "$213,928,762" without its sign and commas, as a number; 0 when unreadable.
TDecimal Amount(const TTextCut& text) {
    // The caller's marker already cut off the "$", so "213,928,762" becomes 213928762. Anything
    // fromString rejects becomes 0.
    const QString digits = text.trimmed().text().remove(u',');
    return TDecimal::fromString(digits).value_or(TDecimal());
}

bool IsPositive(const TDecimal& amount) {
    return amount.units() > 0;
}

TTextCut AfterCaseInsensitive(const TTextCut& cut, QStringView marker) {
    // A cut that was not found stays not found instead of being searched.
    const qsizetype at = cut.found() ? cut.view().indexOf(marker, 0, Qt::CaseInsensitive) : -1;
    return at < 0 ? TTextCut() : TTextCut(cut.view().sliced(at + marker.size()));
}

TDecimal ReadLifetimeGross(QStringView page) {
    // The heading is matched ignoring case because its capitalisation differs between pages. The
    // rows that are read lie after the heading, up to the end of the table.
    const TTextCut grosses = AfterCaseInsensitive(
        TTextCut(page).between(GrossesTable, u"</table>").trimmed(), LifetimeGrosses);
    if (!grosses.found())
        return {};
    TDecimal domestic, foreign, worldwide;
    // Each row is classified by the first label it contains. The markers around the amount differ
    // from row to row: the domestic amount sits after "&nbsp;<b>$".
    for (const QStringView piece : SplitPieces(grosses.view(), u"</tr>", true)) {
        const TTextCut row = TTextCut(piece).after(u"<tr>");
        if (row.contains(u"Domestic"))
            domestic = Amount(row.between(u"&nbsp;<b>$", u"</b>"));
        else if (row.contains(u"Foreign"))
            foreign = Amount(row.between(u"$", u"</td>"));
        else if (row.contains(u"Worldwide"))
            worldwide = Amount(row.between(u"$", u"</b>"));
    }
    // Worldwide wins whenever it is positive. For example, worldwide 0 and domestic 1200 give
    // 1200; if all three are 0 or unread, the result is 0.
    for (const TDecimal& amount : {worldwide, domestic, foreign}) {
        if (IsPositive(amount))
            return amount;
    }
    return {};
}

} // namespace

QString BoxOfficeMojoSearchAddress(const QString& site, const QString& englishTitle) {
    QString key = englishTitle;
    // U+3000 is the ideographic space. It becomes a plain space so that percent-encoding turns it
    // into "%20" like any other space.
    key.replace(QChar(0x3000), u' ');
    return site + QStringLiteral("/search/?q=") +
           QString::fromLatin1(QUrl::toPercentEncoding(key)) + QStringLiteral("&p=.htm");
}

TBoxOfficeMojoSearch ParseBoxOfficeMojoSearch(const QString& page, const QString& site) {
    TBoxOfficeMojoSearch result;
    // "Movie Matches:" marks a results page even when the title check fails.
    result.status = PageStatus(page, u"Movie Matches:");
    if (result.status != TPageReadStatus::Read)
        return result;
    // The first "</tr>" closes the header row, so the rows that are split start with the first
    // film.
    const TTextCut rows = TTextCut(page)
                              .after(u"Movie Matches:")
                              .after(SearchTable)
                              .upTo(u"</table>")
                              .trimmed()
                              .after(u"</tr>"); // the header row
    // A recognised page without a results table still counts as Read, with an empty list, so the
    // caller does not ask again.
    if (!rows.found())
        return result;
    for (const QStringView row : SplitPieces(rows.view(), u"</tr>", false)) {
        if (const auto film = ResultFromRow(row, site))
            result.results << *film;
    }
    return result;
}

TBoxOfficeSearchResultList BoxOfficeResultsOfYear(const TBoxOfficeSearchResultList& results,
                                                  const QString& year) {
    if (year.isEmpty())
        return results;
    TBoxOfficeSearchResultList ofYear;
    std::copy_if(
        results.begin(), results.end(), std::back_inserter(ofYear),
        [&year](const TBoxOfficeSearchResult& film) { return film.ReleaseDate.contains(year); });
    // If no film's date contains the year, every result is kept. For example, year "2009" with
    // dates "2009-12-18" and "" keeps only the first film.
    return ofYear.isEmpty() ? results : ofYear;
}

TBoxOfficeMojoFilm ParseBoxOfficeMojoFilm(const QString& page, const QString& url) {
    TBoxOfficeMojoFilm result;
    result.Url = url;
    // A film page's own marker is the lifetime-grosses heading, matched ignoring case.
    result.status = PageStatus(page, LifetimeGrosses);
    if (result.status == TPageReadStatus::Read)
        result.BoxOffice = ReadLifetimeGross(page);
    return result;
}
