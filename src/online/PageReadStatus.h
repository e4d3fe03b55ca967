#pragma once

#include <QString>

// What a page reader made of the text it was given. Sites change and fail:
// a reader first decides whether the answer is a page of its kind at all, so
// that a bot wall or an error page is reported as such instead of producing an
// almost empty film.
enum class TPageReadStatus {
    Read,          // a page of the reader's kind; its fields hold what the page carries
    Blocked,       // an anti-robot check or a login page stood in for the page
    NotRecognised, // anything else: an error page, a page of another kind or layout, junk
};

// "read", "blocked", "not recognised": the words the command line and the logs print.
inline QString PageReadStatusName(TPageReadStatus status) {
    switch (status) {
    case TPageReadStatus::Read:
        return QStringLiteral("read");
    case TPageReadStatus::Blocked:
        return QStringLiteral("blocked");
    case TPageReadStatus::NotRecognised:
        break;
    }
    return QStringLiteral("not recognised");
}
