#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Readers of the catalogue service's answers: small UTF-8 XML documents read
// by exact, case-sensitive substring search rather than by an XML parser. The
// service's documents are known to be flat and regular, and the readers must
// give the same (sometimes surprising) results the service's other clients
// rely on: a tag with attributes is not found, and an element meant to hold a
// CDATA section reads as empty when it holds plain text. Every reader scans
// its input a fixed number of times, so any text, however long or broken,
// is read in linear time and gives at worst an empty result.

// The text between the first "<name>" and the first "</name>" after it,
// without spaces and control characters at both ends. Empty when either tag is
// missing.
QString ReadElement(QStringView document, QStringView name);

// The text between the first "<![CDATA[" of an element value and the first
// "]]>" after it, untrimmed. Empty when either marker is missing, so plain text
// without a CDATA section reads as empty.
QString ReadCDATA(QStringView elementValue);

// ReadCDATA of the element value of name.
QString ReadCDATAElement(QStringView document, QStringView name);

// The items of a list: the pieces of text before each "</itemName>" (text
// after the last end tag is dropped), each cut to what follows "<itemName>"
// when the piece holds that start tag.
QStringList ReadList(QStringView container, QStringView itemName);

// A list inside a container element, read in two passes: the pieces of the
// container (ReadList of listName on the whole document) joined with CR LF,
// then ReadList of itemName on that text. ("Directors" then "Director".)
QStringList ReadNestedList(QStringView document, QStringView listName, QStringView itemName);

// StatusID as an integer; 2 (an error) when missing or not a number.
int ReadStatusID(QStringView document);

// The cover image address (without scheme) of a film or custom document;
// empty when absent.
QString ReadCoverURL(QStringView document);

// The element SearchResultInfo of a search document ("success" when results follow).
QString ReadSearchStatus(QStringView document);
