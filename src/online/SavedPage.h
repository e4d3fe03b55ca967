#pragma once

#include <QByteArray>
#include <QString>

// The text of a page saved to a file: either the body alone or a whole HTTP
// response (status line and headers, a blank line, then the body). Decoded by
// the charset the response header declares, else the one the page's own
// <meta> declares, else as UTF-8 — the way the fetch workers decode what they
// receive. Lets the command line and the tests read saved pages as the
// readers would get them.
QString DecodeSavedPage(const QByteArray& bytes);
