/*
 * Reads fields from the catalogue service's XML answers by cutting text between literal start and
 * end tags. ReadElement is the base that every other reader here calls. The list readers run two
 * passes: they first cut out the container pieces and then the items inside them.
 */
#include "online/ServiceDocument.h"

#include "online/TextCut.h"

namespace {

QString StartTag(QStringView name) {
    return u'<' + name.toString() + u'>';
}

QString EndTag(QStringView name) {
    return u"</" + name.toString() + u'>';
}

constexpr int ErrorStatus = 2;

} // namespace

QString ReadElement(QStringView document, QStringView name) {
    return TTextCut(document).between(StartTag(name), EndTag(name)).trimmed().text();
}

QString ReadCDATA(QStringView elementValue) {
    return TTextCut(elementValue).between(u"<![CDATA[", u"]]>").text();
}

QString ReadCDATAElement(QStringView document, QStringView name) {
    return ReadCDATA(ReadElement(document, name));
}

// Items are the pieces before each "</item>". For "<A>x</A><A>y</A>tail" this gives "x" and "y". A
// piece without "<A>" is kept whole.
QStringList ReadList(QStringView container, QStringView itemName) {
    const QString startTag = StartTag(itemName);
    QStringList items;
    for (QStringView piece : SplitPieces(container, EndTag(itemName), false)) {
        const qsizetype start = piece.indexOf(startTag);
        items.append((start < 0 ? piece : piece.sliced(start + startTag.size())).toString());
    }
    return items;
}

QStringList ReadNestedList(QStringView document, QStringView listName, QStringView itemName) {
    // Joining with CR LF lets the items of several container elements be read as one list.
    return ReadList(ReadList(document, listName).join(u"\r\n"), itemName);
}

int ReadStatusID(QStringView document) {
    bool isNumber = false;
    const int status = ReadElement(document, u"StatusID").toInt(&isNumber);
    // Any text that is not a number reads as the error status, and so does a missing element.
    return isNumber ? status : ErrorStatus;
}

QString ReadCoverURL(QStringView document) {
    return ReadElement(document, u"CoverURL");
}

QString ReadSearchStatus(QStringView document) {
    return ReadElement(document, u"SearchResultInfo");
}
