/*
 * Checks that DecodeSavedPage turns a saved page, bare or behind an HTTP response head, into text:
 * the head is dropped, and the charset comes from the Content-Type header first, then from a meta
 * tag in the page, with UTF-8 for anything unknown or missing.
 */
#include "online/SavedPage.h"

#include "platform/CodePage.h"

#include <QTest>

class TestSavedPage : public QObject {
    Q_OBJECT

private slots:
    void decodesByDeclaredCharset_data();
    void decodesByDeclaredCharset();
};

void TestSavedPage::decodesByDeclaredCharset_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // Accented Latin and Chinese together, so decoding with a wrong charset shows.
    const QString page = QStringLiteral("<title>Amélie 天使爱美丽</title>");
    QTest::newRow("body alone, UTF-8") << page.toUtf8() << page;
    // The single byte 0xE9 becomes é only if the header's iso-8859-1 is used.
    QTest::newRow("response, header charset")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=iso-8859-1\r\n\r\n"
                      "<b>Am\xe9lie</b>")
        << QStringLiteral("<b>Amélie</b>");
    // Bare LF line ends still close the head; the Chinese text is encoded through code page 936,
    // so it reads back only if the meta tag's gbk is honoured.
    QTest::newRow("response with LF line ends, charset in the page")
        << QByteArray("HTTP/1.1 200 OK\nContent-Type: text/html\n\n<meta charset=\"gbk\">") +
               WideToCodePage(QStringLiteral("天使爱美丽"), 936)
        << QStringLiteral("<meta charset=\"gbk\">天使爱美丽");
    // The page claims gbk but the bytes are UTF-8, so they decode right only if the header wins.
    QTest::newRow("header charset wins over the page's")
        << QByteArray("HTTP/1.0 200 OK\r\nContent-Type: text/html;charset=UTF-8\r\n\r\n"
                      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">") +
               page.toUtf8()
        << QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">") +
               page;
    QTest::newRow("unknown charset read as UTF-8")
        << QByteArray("<meta charset=\"x-nonsense\">") + page.toUtf8()
        << QStringLiteral("<meta charset=\"x-nonsense\">") + page;
    // A status line with no blank line after it yields empty text.
    QTest::newRow("headers without a body")
        << QByteArray("HTTP/1.1 204 No Content\r\n") << QString();
}

void TestSavedPage::decodesByDeclaredCharset() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(DecodeSavedPage(bytes), text);
}

QTEST_GUILESS_MAIN(TestSavedPage)
#include "tst_savedpage.moc"
