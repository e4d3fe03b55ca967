#include "online/ImdbParser.h"

#include "online/EnglishNameDictionary.h"
#include "online/TextCut.h"

#include <QHash>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <array>
#include <optional>

namespace {

// ---------------------------------------------------------------- entities

// The HTML 4 names of the code points 160 to 255, in code-point order.
constexpr std::array<const char16_t*, 96> Latin1EntityNames = {
    u"nbsp",   u"iexcl",  u"cent",   u"pound",  u"curren", u"yen",    u"brvbar", u"sect",
    u"uml",    u"copy",   u"ordf",   u"laquo",  u"not",    u"shy",    u"reg",    u"macr",
    u"deg",    u"plusmn", u"sup2",   u"sup3",   u"acute",  u"micro",  u"para",   u"middot",
    u"cedil",  u"sup1",   u"ordm",   u"raquo",  u"frac14", u"frac12", u"frac34", u"iquest",
    u"Agrave", u"Aacute", u"Acirc",  u"Atilde", u"Auml",   u"Aring",  u"AElig",  u"Ccedil",
    u"Egrave", u"Eacute", u"Ecirc",  u"Euml",   u"Igrave", u"Iacute", u"Icirc",  u"Iuml",
    u"ETH",    u"Ntilde", u"Ograve", u"Oacute", u"Ocirc",  u"Otilde", u"Ouml",   u"times",
    u"Oslash", u"Ugrave", u"Uacute", u"Ucirc",  u"Uuml",   u"Yacute", u"THORN",  u"szlig",
    u"agrave", u"aacute", u"acirc",  u"atilde", u"auml",   u"aring",  u"aelig",  u"ccedil",
    u"egrave", u"eacute", u"ecirc",  u"euml",   u"igrave", u"iacute", u"icirc",  u"iuml",
    u"eth",    u"ntilde", u"ograve", u"oacute", u"ocirc",  u"otilde", u"ouml",   u"divide",
    u"oslash", u"ugrave", u"uacute", u"ucirc",  u"uuml",   u"yacute", u"thorn",  u"yuml",
};

// What a Latin-1 entity stands for. The Chinese code page (936) the catalogue's
// texts must fit lacks the narrow cent, pound and yen signs and the broken bar:
// they take the full-width forms, and "|".
QChar Latin1EntityCharacter(int codePoint) {
    switch (codePoint) {
    case 160:
        return u' ';
    case 162:
        return QChar(0xFFE0);
    case 163:
        return QChar(0xFFE1);
    case 165:
        return QChar(0xFFE5);
    case 166:
        return u'|';
    default:
        return QChar(codePoint);
    }
}

// Entity body (between "&" and ";") -> character, for the decimal form, the
// HTML 4 name and the hexadecimal form with upper-case digits.
const QHash<QString, QChar>& Latin1Entities() {
    static const QHash<QString, QChar> entities = [] {
        QHash<QString, QChar> table;
        for (int codePoint = 160; codePoint <= 255; ++codePoint) {
            const QChar character = Latin1EntityCharacter(codePoint);
            table.insert(u'#' + QString::number(codePoint), character);
            table.insert(QString::fromUtf16(Latin1EntityNames[codePoint - 160]), character);
            table.insert(QStringLiteral("#x") + QString::number(codePoint, 16).toUpper(),
                         character);
        }
        return table;
    }();
    return entities;
}

// The longest entity of the Latin-1 table ("&frac14;") has 8 characters: a
// search for the closing ";" never needs to look further, which keeps a text
// full of stray "&" linear.
constexpr qsizetype LongestLatin1Entity = 8;

// Every entity of the Latin-1 table replaced in one pass. Equivalent to
// replacing each form of each code point in turn: the entities cannot overlap
// and what replaces them never forms a new one.
QString ReplaceLatin1Entities(const QString& text) {
    const QHash<QString, QChar>& entities = Latin1Entities();
    QString result;
    result.reserve(text.size());
    qsizetype copied = 0;
    for (qsizetype amp = text.indexOf(u'&'); amp >= 0; amp = text.indexOf(u'&', amp + 1)) {
        const QStringView window =
            QStringView(text).sliced(amp, std::min(LongestLatin1Entity, text.size() - amp));
        const qsizetype semicolon = window.indexOf(u';');
        if (semicolon < 2)
            continue;
        const auto entity = entities.constFind(window.sliced(1, semicolon - 1).toString());
        if (entity == entities.constEnd())
            continue;
        result.append(QStringView(text).sliced(copied, amp - copied));
        result.append(*entity);
        copied = amp + semicolon + 1;
        amp = copied - 1;
    }
    result.append(QStringView(text).sliced(copied));
    return result;
}

void ReplaceAll(QString& text, std::initializer_list<const char16_t*> entities,
                const QString& replacement) {
    for (const char16_t* entity : entities)
        text.replace(QString::fromUtf16(entity), replacement);
}

// ---------------------------------------------------------------- layouts

constexpr auto StarBarMarker = u"<span style=\"display:none\" id=\"star-bar-user-rate\">";
constexpr auto InfoContent = u"<div class=\"info-content\">";
constexpr auto StarBarSeparator = u"<span class=\"ghost\">|</span>";

bool IsStarBar(TIMDbLayout layout) {
    return layout == TIMDbLayout::StarBar;
}

// The star-bar page is known by its hidden rating span; every other title page
// is read with the classic rules, whatever it still carries of them.
TIMDbLayout DetectLayout(QStringView page) {
    return page.contains(StarBarMarker) ? TIMDbLayout::StarBar : TIMDbLayout::Classic;
}

// ".../title/tt0111161/", ".../title/tt0111161/combined?ref=x": the address of
// a title's own page (its main, combined or reference view), not of one of its
// sub-pages such as the release dates.
bool IsTitleAddress(QStringView address) {
    if (!address.startsWith(u'/') || address.startsWith(u"//")) {
        // Other sites name their pages after IMDb's numbers too.
        const QString host = QUrl(address.toString()).host().toLower();
        if (host != u"imdb.com" && !host.endsWith(QStringLiteral(".imdb.com")))
            return false;
    }
    const qsizetype at = address.indexOf(u"/title/tt");
    if (at < 0)
        return false;
    QStringView rest = address.sliced(at + 9);
    const qsizetype digits =
        std::find_if(rest.begin(), rest.end(), [](QChar c) { return c < u'0' || c > u'9'; }) -
        rest.begin();
    if (digits == 0)
        return false;
    rest = rest.sliced(digits);
    const qsizetype query =
        std::find_if(rest.begin(), rest.end(), [](QChar c) { return c == u'?' || c == u'#'; }) -
        rest.begin();
    rest = rest.first(query);
    if (rest.endsWith(u'/'))
        rest.chop(1);
    return rest.isEmpty() || rest == u"/combined" || rest == u"/maindetails" ||
           rest == u"/reference";
}

// Whether the page is an IMDb title page at all: its canonical address names
// a title, or (on old pages without one) it carries the details of a title.
bool HasTitlePageMark(QStringView page) {
    if (page.contains(StarBarMarker))
        return true;
    const TTextCut canonical =
        TTextCut(page).after(u"<link rel=\"canonical\"").upTo(u">").between(u"href=\"", u"\"");
    if (canonical.found())
        return IsTitleAddress(canonical.view());
    for (const char16_t* heading :
         {u"<h5>Director", u"<h5>Genre:</h5>", u"<h5>Runtime:</h5>", u"<h5>User Rating:</h5>",
          u"<table class=\"cast\">", u"<h4 class=\"inline\">Genres:</h4>",
          u"<h4 class=\"inline\">Runtime:</h4>"}) {
        if (page.contains(heading))
            return true;
    }
    return false;
}

// IMDb's robot checks (a captcha page, the firewall's challenge) in place of a title page.
bool LooksLikeRobotCheck(QStringView page) {
    return page.contains(u"captcha", Qt::CaseInsensitive) || page.contains(u"Robot Check") ||
           page.contains(u"awsWafCookieDomainList");
}

bool IsDigits(QStringView text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString Decoded(const TTextCut& cut) {
    return DecodeHTMLEntities(cut.text());
}

// The text under a classic heading: inside its info-content block on the
// combined page, right after the heading on the main page of about 2009,
// which writes its details without that block.
TTextCut ClassicBlock(QStringView page, QStringView heading) {
    const TTextCut rest = TTextCut(page).after(heading);
    return rest.upTo(u"</div>").contains(InfoContent) ? rest.after(InfoContent) : rest;
}

// ---------------------------------------------------------------- title and year

// The page's canonical address names the film: ".../title/tt0111161/combined"
// on the classic page, ".../title/tt0111161/" on the star-bar one.
QString ReadIMDbNumber(QStringView page) {
    const QStringView rest =
        TTextCut(page).after(u"<link rel=\"canonical\"").upTo(u">").after(u"/title/tt").view();
    const auto digitsEnd =
        std::find_if(rest.begin(), rest.end(), [](QChar c) { return c < u'0' || c > u'9'; });
    const QStringView number = rest.first(digitsEnd - rest.begin());
    const bool complete = digitsEnd == rest.end() || *digitsEnd == u'/' || *digitsEnd == u'"';
    return number.size() == 7 && complete ? number.toString() : QString();
}

// The first run of four digits in the text, empty when none.
QString FirstFourDigits(QStringView text) {
    for (qsizetype i = 0; i + 4 <= text.size(); ++i) {
        if (IsDigits(text.sliced(i, 4)))
            return text.sliced(i, 4).toString();
    }
    return {};
}

// Where the year's parentheses open in a page title such as "Heat (1995)",
// "(500) Days of Summer (2009)" or "Foo (TV 2010) - IMDb": the last "(" whose
// text up to the next ")" holds four digits in a row; else the first "(", -1
// when there is none. One backward pass, whatever the title holds.
qsizetype YearParenthesis(QStringView title) {
    qsizetype close = -1;      // the nearest ")" right of the position
    qsizetype fourDigits = -1; // the nearest start of four digits in a row right of it
    qsizetype digitRun = 0;
    for (qsizetype i = title.size() - 1; i >= 0; --i) {
        const QChar c = title[i];
        digitRun = (c >= u'0' && c <= u'9') ? digitRun + 1 : 0;
        if (digitRun >= 4)
            fourDigits = i;
        if (c == u')')
            close = i;
        else if (c == u'(' && close > i && fourDigits > i && fourDigits + 3 < close)
            return i;
    }
    return title.indexOf(u'(');
}

void ReadTitleAndYear(QStringView page, TIMDBcomInfo& info) {
    const QStringView title = TTextCut(page).between(u"<title>", u"</title>").trimmed().view();
    const qsizetype open = YearParenthesis(title);
    if (open < 0)
        return;
    info.Title_en = DecodeHTMLEntities(TrimControls(title.first(open)).toString());
    info.FilmYear = FirstFourDigits(TTextCut(title.sliced(open + 1)).trimmed().upTo(u")").view());
}

// ---------------------------------------------------------------- rating and votes

QString ReadRating(QStringView page, TIMDbLayout layout) {
    if (IsStarBar(layout))
        return TTextCut(page).after(StarBarMarker).between(u"<b>", u"</b>").text();
    const TTextCut bold = TTextCut(page)
                              .after(u"<h5>User Rating:</h5>")
                              .after(u"<div class=\"starbar-meta\">")
                              .between(u"<b>", u"</b>");
    if (bold.contains(u"<span id=\"voteuser\"></span>"))
        return QStringLiteral("0");
    return bold.upTo(u"/").trimmed().text();
}

QString VotesNumber(const TTextCut& text) {
    return text.upTo(u"votes").trimmed().text().remove(u',');
}

QString ReadVotes(QStringView page, TIMDbLayout layout) {
    const QString awaiting = QStringLiteral("(awaiting 5 votes)");
    if (IsStarBar(layout)) {
        const TTextCut link = TTextCut(page).after(u"href=\"ratings\"").between(u">", u"</a>");
        return link.contains(awaiting) ? QStringLiteral("0") : VotesNumber(link);
    }
    const TTextCut meta = TTextCut(page)
                              .after(u"<h5>User Rating:</h5>")
                              .after(u"<div class=\"starbar-meta\">")
                              .upTo(u"</div>");
    if (meta.contains(awaiting))
        return QStringLiteral("0");
    return VotesNumber(meta.between(u"<a href=\"ratings\" class=\"tn15more\">", u"</a>"));
}

// ---------------------------------------------------------------- single fields

QString ReadRuntime(QStringView page, TIMDbLayout layout) {
    if (IsStarBar(layout)) {
        QString runtime = TTextCut(page)
                              .after(u"<h4 class=\"inline\">Runtime:</h4>")
                              .upTo(u"</div>")
                              .trimmed()
                              .text();
        return DecodeHTMLEntities(
            runtime.replace(QString::fromUtf16(StarBarSeparator), QStringLiteral("|")));
    }
    const TTextCut block = TTextCut(page).after(u"<h5>Runtime:</h5>").upTo(u"</div>").trimmed();
    // The main page of about 2009 writes the runtimes right after the heading.
    return Decoded(block.contains(InfoContent) ? block.after(InfoContent).trimmed() : block);
}

// "Rated R for violence" -> "R". Without "for" (a rating given without its
// reasons) the word that follows "Rated".
QString RatingName(const TTextCut& block) {
    const TTextCut rated = block.after(u"Rated");
    if (rated.contains(u"for"))
        return rated.upTo(u"for").trimmed().text();
    const QStringView rest = rated.trimmed().view();
    const qsizetype space =
        std::find_if(rest.begin(), rest.end(), [](QChar c) { return c.unicode() <= 0x20; }) -
        rest.begin();
    return rest.first(space).toString();
}

QString ReadMPAA(QStringView page, TIMDbLayout layout) {
    if (IsStarBar(layout))
        return RatingName(TTextCut(page)
                              .after(u"<h4>Motion Picture Rating (<a href=\"/mpaa\">MPAA</a>)</h4>")
                              .upTo(u"<span class=\"see-more inline\">"));
    return RatingName(
        TTextCut(page).after(u"<h5><a href=\"/mpaa\">MPAA</a>:</h5>").upTo(u"</div>").trimmed());
}

// The last Hong Kong entry of the certification list counts (a re-rating
// follows the original one).
QString ReadHongKong(QStringView page) {
    const TTextCut block =
        TTextCut(page).after(u"<h5>Certification:</h5>").upTo(u"</div>").trimmed();
    if (!block.found())
        return {};
    const QList<QStringView> pieces = SplitPieces(block.view(), u"|", true);
    const auto last = std::find_if(pieces.rbegin(), pieces.rend(),
                                   [](QStringView piece) { return piece.contains(u"Hong Kong:"); });
    if (last == pieces.rend())
        return {};
    return TTextCut(*last).after(u"Hong Kong:").upTo(u"<").trimmed().text();
}

TTextCut ReleaseBlock(QStringView page, TIMDbLayout layout) {
    if (IsStarBar(layout))
        return TTextCut(page).after(u"<h4 class=\"inline\">Release Date:</h4>");
    return ClassicBlock(page, u"<h5>Release Date:</h5>");
}

QString MonthNumber(const QString& month) {
    static const QStringList months = {
        QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
        QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
        QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
        QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    const qsizetype index = months.indexOf(month);
    return index < 0 ? month : QStringLiteral("%1").arg(index + 1, 2, 10, QLatin1Char('0'));
}

// "15 December 2010" -> "2010-12-15": the day up to the first space, the
// month the next word, the year the rest. A date of fewer words is read from
// the end: "December 2010" -> "2010-12", "2010" -> "2010".
QString DashedDate(QStringView date) {
    QStringList words;
    for (const QStringView piece : SplitPieces(date, u" ", true)) {
        const QString word = TrimControls(piece).toString();
        if (!word.isEmpty())
            words << word;
    }
    QString day, month, year;
    if (words.size() >= 3) {
        day = words[0];
        month = words[1];
        year = words.mid(2).join(u' ');
    } else if (words.size() == 2) {
        month = words[0];
        year = words[1];
    } else if (words.size() == 1) {
        year = words[0];
    }
    if (day.size() == 1)
        day.prepend(u'0');
    QString result = year;
    if (!month.isEmpty())
        result += u'-' + MonthNumber(month);
    if (!day.isEmpty())
        result += u'-' + day;
    return result;
}

QString ReadReleaseDate(QStringView page, TIMDbLayout layout) {
    const TTextCut date = ReleaseBlock(page, layout).upTo(u"(").trimmed();
    if (!date.found() || date.contains(u"Unreleased."))
        return {};
    return DashedDate(date.view());
}

QString ReadReleaseCountry(QStringView page, TIMDbLayout layout,
                           const TEnglishNameDictionary& names) {
    const TTextCut rest = ReleaseBlock(page, layout);
    if (rest.contains(u"Unreleased."))
        return {};
    const QString country = rest.between(u"(", u")").trimmed().text();
    if (country.isEmpty())
        return {};
    return names.nameByEnglishName(QStringLiteral("DICT_COUNTRY"), country);
}

QString ReadAspectRatio(QStringView page, TIMDbLayout layout) {
    if (IsStarBar(layout))
        return TTextCut(page)
            .after(u"<h4 class=\"inline\">Aspect Ratio:</h4>")
            .upTo(u"</div>")
            .trimmed()
            .text();
    return ClassicBlock(page, u"<h5>Aspect Ratio:</h5>").upTo(u"<a").trimmed().text();
}

QString ReadCompany(QStringView page, TIMDbLayout layout) {
    if (IsStarBar(layout))
        return Decoded(TTextCut(page)
                           .after(u"<h4 class=\"inline\">Production Co:</h4>")
                           .upTo(u"<span class=\"see-more inline\">")
                           .between(u"/\">", u"</a>"));
    return Decoded(TTextCut(page)
                       .after(u"<h5>Company:</h5>")
                       .upTo(u"<a class=\"tn15more inline\" ")
                       .trimmed()
                       .upTo(u"</a>")
                       .trimmed()
                       .after(u"<a href=\"/company/co")
                       .after(u"/\">"));
}

// ---------------------------------------------------------------- link lists

struct TLinkListMarkers {
    const char16_t* classicHeading;
    const char16_t* starBarHeading;
    const char16_t* starBarSeparator = StarBarSeparator;
};

// The items of a list block such as "<a ...>USA</a> | <a ...>France</a>".
QList<QStringView> LinkListItems(QStringView page, TIMDbLayout layout,
                                 const TLinkListMarkers& markers) {
    TTextCut block;
    QStringView separator;
    if (IsStarBar(layout)) {
        block = TTextCut(page).after(markers.starBarHeading).upTo(u"</div>").trimmed();
        separator = markers.starBarSeparator;
    } else {
        block = ClassicBlock(page, markers.classicHeading).upTo(u"</div>").trimmed();
        separator = u"|";
    }
    if (!block.found())
        return {};
    QList<QStringView> items = SplitPieces(block.view(), separator, true);
    for (QStringView& item : items)
        item = TrimControls(item);
    return items;
}

// The decoded text of the item's link; empty when the item has none.
QString LinkText(QStringView item) {
    return Decoded(TTextCut(item).between(u">", u"</a>").trimmed());
}

// The link texts of a list, items without one left out.
QStringList LinkTexts(QStringView page, TIMDbLayout layout, const TLinkListMarkers& markers) {
    QStringList texts;
    for (const QStringView item : LinkListItems(page, layout, markers)) {
        const QString text = LinkText(item);
        if (!text.isEmpty())
            texts << text;
    }
    return texts;
}

// Languages may be listed without a link ("English | Klingon").
QStringList LanguageNames(QStringView page, TIMDbLayout layout) {
    QStringList names;
    const TLinkListMarkers markers{u"<h5>Language:</h5>", u"<h4 class=\"inline\">Language:</h4>"};
    for (const QStringView item : LinkListItems(page, layout, markers)) {
        QString name = LinkText(item);
        if (name.isEmpty())
            name = DecodeHTMLEntities(item.toString());
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

QStringList Translated(const QStringList& english, const QString& table,
                       const TEnglishNameDictionary& names) {
    QStringList chinese;
    for (const QString& name : english)
        chinese << names.nameByEnglishName(table, name);
    return chinese;
}

void ReadCountries(QStringView page, TIMDbLayout layout, const TEnglishNameDictionary& names,
                   TIMDbTitlePage& result) {
    const QString table = QStringLiteral("DICT_COUNTRY");
    QStringList chinese;
    for (const QString& english :
         LinkTexts(page, layout, {u"<h5>Country:</h5>", u"<h4 class=\"inline\">Country:</h4>"})) {
        const TCountry country{names.idByEnglishName(table, english).toInt(), english,
                               names.nameByEnglishName(table, english)};
        result.countries << country;
        chinese << country.Country_cn;
    }
    result.info.Country = chinese.join(u' ');
}

void ReadGenres(QStringView page, TIMDbLayout layout, const TEnglishNameDictionary& names,
                TIMDbTitlePage& result) {
    const QString table = QStringLiteral("DICT_GENRE");
    QStringList chinese;
    // The star-bar page separates genres differently from its other lists.
    for (const QString& english :
         LinkTexts(page, layout,
                   {u"<h5>Genre:</h5>", u"<h4 class=\"inline\">Genres:</h4>", u"<span>|</span>"})) {
        const TGenre genre{names.idByEnglishName(table, english).toInt(), english,
                           names.nameByEnglishName(table, english)};
        result.genres << genre;
        chinese << genre.Genre_cn;
    }
    result.info.Genre = chinese.join(u' ');
}

void ReadLists(QStringView page, TIMDbLayout layout, const TEnglishNameDictionary& names,
               TIMDbTitlePage& result) {
    ReadCountries(page, layout, names, result);
    result.info.language =
        Translated(LanguageNames(page, layout), QStringLiteral("DICT_LANGUAGE"), names).join(u' ');
    result.info.color =
        Translated(
            LinkTexts(page, layout, {u"<h5>Color:</h5>", u"<h4 class=\"inline\">Color:</h4>"}),
            QStringLiteral("DICT_COLOR"), names)
            .join(u'|');
    result.info.Sound =
        LinkTexts(page, layout, {u"<h5>Sound Mix:</h5>", u"<h4 class=\"inline\">Sound Mix:</h4>"})
            .join(u'|');
    ReadGenres(page, layout, names, result);
}

// ---------------------------------------------------------------- people

// A person from the number and the name a link gives; nothing unless both are
// there and the number is a number.
std::optional<TPerson> PersonFrom(const TTextCut& number, const TTextCut& name) {
    if (!IsDigits(number.view()))
        return std::nullopt;
    TPerson person;
    person.IMDBID = number.text();
    person.Name_en = Decoded(name.trimmed());
    if (person.Name_en.isEmpty())
        return std::nullopt;
    return person;
}

// "...<a href="/name/nm0001104/" onclick="...">Frank Darabont</a>".
std::optional<TPerson> PersonFromLink(QStringView text, QStringView numberMarker) {
    const TTextCut link = TTextCut(text).after(numberMarker);
    return PersonFrom(link.upTo(u"/\""), link.after(u"/\"").upTo(u"</a>").after(u">"));
}

TPersonList ReadDirectors(QStringView page, TIMDbLayout layout) {
    QList<QStringView> items;
    QStringView numberMarker;
    if (IsStarBar(layout)) {
        // One director is written "Director:", several "Directors:" separated by commas.
        const bool single = page.contains(u"Director:");
        const TTextCut block = TTextCut(page)
                                   .after(single ? u"Director:" : u"Directors:")
                                   .after(u"</h4>")
                                   .upTo(u"</div>")
                                   .trimmed();
        if (block.found())
            items =
                single ? QList<QStringView>{block.view()} : SplitPieces(block.view(), u",", true);
        numberMarker = u"href=\"/name/nm";
    } else {
        const TTextCut block = TTextCut(page).after(u"<h5>Director").upTo(u"</div>").trimmed();
        if (block.found())
            items = SplitPieces(block.view(), u"<br/>", false);
        numberMarker = u"<a href=\"/name/nm";
    }
    TPersonList directors;
    for (const QStringView item : items) {
        if (const auto person = PersonFromLink(item, numberMarker))
            directors << *person;
    }
    return directors;
}

QList<QStringView> CastRows(QStringView page, TIMDbLayout layout) {
    TTextCut rows;
    if (IsStarBar(layout))
        rows = TTextCut(page)
                   .between(u"<table class=\"cast_list\">", u"</table>")
                   .after(u"</tr>") // the header row
                   .trimmed();
    else
        rows = TTextCut(page).between(u"<table class=\"cast\">", u"</table>").trimmed();
    return rows.found() ? SplitPieces(rows.view(), u"</tr>", false) : QList<QStringView>{};
}

std::optional<TPerson> ActorFromRow(QStringView row, TIMDbLayout layout) {
    if (IsStarBar(layout)) {
        // The first cell holds the photo (with its own link to the person).
        const TTextCut link = TTextCut(row).after(u"</td>").after(u"<a  href=\"/name/nm");
        return PersonFrom(link.upTo(u"/\">"), link.after(u"/\">").upTo(u"</a>"));
    }
    const TTextCut cell = TTextCut(row).after(u"<td class=\"nm\">").upTo(u"</a>");
    return PersonFrom(cell.after(u"<a href=\"/name/nm").upTo(u"/\""), cell.after(u">"));
}

TPersonList ReadActors(QStringView page, TIMDbLayout layout, int actorsCount) {
    TPersonList actors;
    if (actorsCount <= 0)
        return actors;
    for (const QStringView row : CastRows(page, layout)) {
        if (const auto actor = ActorFromRow(row, layout))
            actors << *actor;
        if (actors.size() >= actorsCount)
            break;
    }
    return actors;
}

// ---------------------------------------------------------------- poster

// A site-relative path ("/media/rm…"): anything else would let the page choose
// the host the program connects to next.
bool IsSiteRelativePath(const QString& link) {
    return link.startsWith(u'/') && !link.startsWith(QStringLiteral("//"));
}

// The poster-page link as a path on the IMDb site: pages of some years write
// it as an absolute address ("http://www.imdb.com/media/rm…"), which becomes
// its path (and query); an address on any other host gives nothing.
QString SitePath(const QString& link) {
    if (IsSiteRelativePath(link))
        return link;
    const QUrl url(link, QUrl::StrictMode);
    const QString host = url.host().toLower();
    const bool imdbHost = host == u"imdb.com" || host.endsWith(QStringLiteral(".imdb.com"));
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https") || !imdbHost ||
        !url.userInfo().isEmpty())
        return {};
    const QString path = url.path(QUrl::FullyEncoded);
    if (!IsSiteRelativePath(path))
        return {};
    return url.hasQuery() ? path + u'?' + url.query(QUrl::FullyEncoded) : path;
}

QString ReadPosterPageLink(QStringView page, TIMDbLayout layout) {
    QString link;
    if (IsStarBar(layout)) {
        // Only the picture's cell counts: for a film without a poster it is empty
        // or holds a placeholder with the invitation to add one, and the next
        // link of the page is no poster page.
        const TTextCut cell =
            TTextCut(page).between(u"<td rowspan=\"2\" id=\"img_primary\">", u"</td>");
        if (cell.contains(u"/add-poster/"))
            return {};
        link = cell.between(u"href=\"", u"\"").text();
    } else {
        const TTextCut photo = TTextCut(page).between(u"<div class=\"photo\">", u"</div>");
        if (photo.contains(u"Poster Not Submitted"))
            return {};
        link = photo.between(u"href=\"", u"\"").trimmed().text();
    }
    if (link.contains(QStringLiteral("rg/action-box-title/title-addposter/publicity/")))
        return {}; // the invitation to add a poster
    return SitePath(link);
}

bool IsWebAddress(const QString& link) {
    return link.startsWith(QStringLiteral("http://")) ||
           link.startsWith(QStringLiteral("https://"));
}

} // namespace

QString DecodeHTMLEntities(const QString& text) {
    if (!text.contains(u'&'))
        return text;
    QString result = text;
    // Both spellings of the apostrophe stay an apostrophe ("Schindler's List").
    ReplaceAll(result, {u"&#x27;", u"&#39;"}, QStringLiteral("'"));
    ReplaceAll(result, {u"&#34;", u"&quot;", u"&#x22;"}, QStringLiteral("\u201C"));
    // One form after the other, each over the whole text: "&#38;amp;" ends as "&",
    // "&amp;amp;" as "&amp;".
    ReplaceAll(result, {u"&#38;", u"&amp;", u"&#x26;"}, QStringLiteral("&"));
    ReplaceAll(result, {u"&#60;", u"&lt;", u"&#x3C;"}, QStringLiteral("<"));
    ReplaceAll(result, {u"&#62;", u"&gt;", u"&#x3E;"}, QStringLiteral(">"));
    return ReplaceLatin1Entities(result);
}

TIMDbTitlePage ParseIMDbTitlePage(const QString& page, const TEnglishNameDictionary& names,
                                  int actorsCount) {
    TIMDbTitlePage result;
    if (!HasTitlePageMark(page)) {
        result.status =
            LooksLikeRobotCheck(page) ? TPageReadStatus::Blocked : TPageReadStatus::NotRecognised;
        return result;
    }
    result.status = TPageReadStatus::Read;
    result.layout = DetectLayout(page);
    const TIMDbLayout layout = result.layout;
    TIMDBcomInfo& info = result.info;
    info.IMDBID = ReadIMDbNumber(page);
    ReadTitleAndYear(page, info);
    info.Rating = ReadRating(page, layout);
    info.votes = ReadVotes(page, layout);
    info.Runtime = ReadRuntime(page, layout);
    info.MPAA = ReadMPAA(page, layout);
    info.HongKong = ReadHongKong(page);
    info.ReleaseDate = ReadReleaseDate(page, layout);
    info.ReleaseCountry = ReadReleaseCountry(page, layout, names);
    info.AspectRatio = ReadAspectRatio(page, layout);
    info.company = ReadCompany(page, layout);
    info.CoverPhotoPageLink = ReadPosterPageLink(page, layout);
    ReadLists(page, layout, names, result);
    result.directors = ReadDirectors(page, layout);
    result.actors = ReadActors(page, layout, actorsCount);
    return result;
}

TIMDbPosterPage ParseIMDbPosterPage(const QString& page) {
    TIMDbPosterPage result;
    const TTextCut primary = TTextCut(page).after(u"<div class=\"primary\">");
    if (!primary.found()) {
        result.status =
            LooksLikeRobotCheck(page) ? TPageReadStatus::Blocked : TPageReadStatus::NotRecognised;
        return result;
    }
    result.status = TPageReadStatus::Read;
    const QString link = primary.upTo(u"</table>").between(u"src=\"", u"\"").text();
    if (IsWebAddress(link))
        result.coverPhotoLink = link;
    return result;
}
