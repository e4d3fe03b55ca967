#pragma once

#include <QByteArray>
#include <QString>

class TDatabase;

// The page view's film page: a template (an HTML file the user may replace)
// whose placeholders "<!--###name###-->" are filled with one film's values.
// Pages are written in UTF-8.

// The one function that turns text into HTML: & < > " and ' become entities.
// Every value placed into a page goes through it, attribute values included;
// a value thus can never carry markup, nor form a placeholder of its own.
QString HtmlEscaped(const QString& text);

// The built-in page template, written when the program folder has none.
QString DefaultPageTemplate();

// "Template/Basic/Index.htm" under the program folder.
QString PageTemplatePath(const QString& appPath);

// Writes the built-in template (UTF-8) as the program folder's page template
// when there is none; an existing template is left alone. False when it was
// missing and could not be written.
bool WriteDefaultPageTemplateIfMissing(const QString& appPath);

// A template file as text: UTF-8 when its bytes are valid UTF-8 (a byte-order
// mark is kept, so it is written back), else the system's ANSI code page, the
// encoding of older templates. Null when the file cannot be read.
QString ReadPageTemplate(const QString& path);

// The program folder's template, or the built-in one when it has none.
QString LoadPageTemplate(const QString& appPath);

// The film's page: the template with "poster.jpg" replaced by the film's cover
// picture name (ID + ".jpg"), a declared character set changed to utf-8, and
// every placeholder filled from the film, its first copy and its people. IMDb
// links start with imdbSite. A film or copy that is missing leaves its values
// empty; placeholders of other names are left as they are.
QString BuildFilmPage(TDatabase& database, int filmId, const QString& templateText,
                      const QString& imdbSite);

// Writes the film's cover (its FILM_COVER row) to the file as JPEG, replacing
// an older file of that name. False, with no file left, when the film has no
// cover row or the stored picture is not a JPEG.
bool WriteFilmCoverPicture(TDatabase& database, int filmId, const QString& path);

struct TFilmPageFile {
    QString path;             // "Temp/" + ID + ".htm" under the program folder
    bool regenerated = false; // false when an older page could not be replaced
};

// Generates the film's page for the page view: the program folder's template
// (or the built-in one), the cover as "Temp/Image/" + ID + ".jpg", the page as
// "Temp/" + ID + ".htm". The new page replaces an existing one whole; a page
// held open elsewhere that cannot be replaced stays as it was.
TFilmPageFile WriteFilmPage(TDatabase& database, const QString& appPath, int filmId,
                            const QString& imdbSite);
