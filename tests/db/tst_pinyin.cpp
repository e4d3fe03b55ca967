// Pinyin-initials keys and the reading table behind them.

#include "db/Pinyin.h"
#include "platform/CodePage.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Non-zero entries of the generated reading table (Unihan kMandarin of
// Unicode 15.0 plus data/pinyin/overrides.txt). A different count means the
// table was regenerated from other data or cut short: keys stored in existing
// catalogues would no longer match.
constexpr int kExpectedReadingCount = 20911;

QString Syllable(const QString& character) {
    const QByteArray gbk = WideToCodePage(character, 936);
    if (gbk.size() != 2)
        return u"<not a GBK double-byte character>"_s;
    return PinyinSyllable(static_cast<uchar>(gbk[0]), static_cast<uchar>(gbk[1]));
}

} // namespace

class TestPinyin : public QObject {
    Q_OBJECT

private slots:
    void initials_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");

        QTest::newRow("Chinese title") << u"中国电影"_s << u"ZGDY"_s;
        QTest::newRow("blanks dropped, letters upper-cased") << u"Star Wars 2"_s << u"STARWARS2"_s;
        QTest::newRow("Chinese and Latin") << u"阿凡达Avatar"_s << u"AFDAVATAR"_s;
        QTest::newRow("ASCII signs dropped") << u"X-Men: 2 (2003)"_s << u"XMEN22003"_s;
        QTest::newRow("telling readings") << u"中国影藏重行长乐朝"_s << u"ZGYCZHZLC"_s;
        QTest::newRow("ideographic zero") << u"二〇一二"_s << u"ELYE"_s;
        QTest::newRow("empty") << QString() << QString();

        // Numbered signs: every series counts from 1 at its first code.
        QTest::newRow("circled one") << u"①"_s << u"1"_s;
        QTest::newRow("circled ten") << u"⑩"_s << u"10"_s;
        QTest::newRow("small Roman i, x") << u"ⅰⅹ"_s << u"110"_s;
        QTest::newRow("full stop 1, 20") << u"⒈⒛"_s << u"120"_s;
        QTest::newRow("parenthesised 1, 20") << u"⑴⒇"_s << u"120"_s;
        QTest::newRow("ideographic (一), (十)") << u"㈠㈩"_s << u"110"_s;
        QTest::newRow("Roman I, XII") << u"ⅠⅫ"_s << u"112"_s;
        QTest::newRow("numbered sign in a title") << u"第②集"_s << u"D2J"_s;

        QTest::newRow("full-width letters keep case") << u"ＡｂＣ１２"_s << u"AbC12"_s;
        QTest::newRow("full-width signs dropped") << u"！＃（）＿"_s << QString();

        QTest::newRow("alpha") << u"α"_s << u"A"_s;
        QTest::newRow("theta") << u"θ"_s << u"TH"_s;
        QTest::newRow("Greek capitals") << u"ΑΒΓΘΦΧΨΩ"_s << u"ABGTHPHKHPSO"_s;
        QTest::newRow("Greek small letters") << u"βγφχψω"_s << u"BGPHKHPSO"_s;
        QTest::newRow("vertical form in the Greek row") << u"︵"_s << u"?"_s;

        // A GBK character the table has no reading for, and CJK punctuation,
        // which has no reading either.
        QTest::newRow("rare character") << u"桛"_s << u"?"_s;
        QTest::newRow("CJK punctuation") << u"《英雄》"_s << u"?YX?"_s;
        // Characters GBK cannot hold leave nothing behind.
        QTest::newRow("outside GBK") << u"한국 ✓ €"_s << QString();

        QTest::newRow("300 letters") << QString(300, u'a') << QString(255, u'A');
        QTest::newRow("cap cuts a two-digit number")
            << QString(254, u'b') + u"⑩"_s << QString(254, u'B') + u"1"_s;
        QTest::newRow("cap counts key characters, not text")
            << QString(300, u'中') << QString(255, u'Z');
    }

    void initials() {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QCOMPARE(PinyinInitials(text), key);
    }

    // Keys are compared with keys built elsewhere: the system's code page
    // must not change them.
    void keyIgnoresSystemCodePage() {
        const QByteArray saved = qgetenv("YINGXIA_ANSI_CODEPAGE");
        qputenv("YINGXIA_ANSI_CODEPAGE", "1252");
        const QString key = PinyinInitials(u"影匣①"_s);
        if (saved.isNull())
            qunsetenv("YINGXIA_ANSI_CODEPAGE");
        else
            qputenv("YINGXIA_ANSI_CODEPAGE", saved);
        QCOMPARE(key, u"YX1"_s);
    }

    void readingsOfPolyphonicCharacters_data() {
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("syllable");
        const std::pair<const char16_t*, const char16_t*> rows[] = {
            {u"中", u"zhong"}, {u"国", u"guo"},  {u"影", u"ying"},  {u"藏", u"cang"},
            {u"重", u"zhong"}, {u"行", u"hang"}, {u"长", u"zhang"}, {u"乐", u"le"},
            {u"朝", u"chao"},  {u"女", u"nv"},   {u"略", u"lve"},   {u"〇", u"ling"}};
        for (const auto& [character, syllable] : rows) {
            QTest::newRow(QString::fromUtf16(character).toUtf8().constData())
                << QString::fromUtf16(character) << QString::fromUtf16(syllable);
        }
    }

    void readingsOfPolyphonicCharacters() {
        QFETCH(QString, character);
        QFETCH(QString, syllable);
        QCOMPARE(Syllable(character), syllable);
    }

    void readingTableIsWhole() {
        static const QRegularExpression plainSyllable(u"^[a-z]+$"_s);
        int readings = 0;
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                const QString syllable = PinyinSyllable(lead, trail);
                if (syllable.isEmpty())
                    continue;
                ++readings;
                QVERIFY2(plainSyllable.match(syllable).hasMatch(), qPrintable(syllable));
            }
        }
        QCOMPARE(readings, kExpectedReadingCount);
        // Codes outside the table have no reading rather than a neighbour's.
        QCOMPARE(PinyinSyllable(0xFF, 0x40), QString());
        QCOMPARE(PinyinSyllable(0xB0, 0xFF), QString());
        QCOMPARE(PinyinSyllable(0x80, 0xA1), QString());
    }
};

QTEST_GUILESS_MAIN(TestPinyin)
#include "tst_pinyin.moc"
