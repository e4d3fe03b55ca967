// Qt's own texts in Chinese: message-box buttons, the text box's context menu,
// the file dialog.

#include "app/ui/QtTranslations.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

namespace {

// True when at least one character is in the Han script. An empty or all-English text gives false,
// so it serves both as the proof of a translation and as the proof of its absence.
bool HasHan(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.script() == QChar::Script_Han; });
}

// Builds a Yes/No question box and reads the Yes button's label. The label comes from whatever Qt
// translators are installed at that moment, so the result changes once catalogues are loaded.
QString YesButtonText() {
    QMessageBox box(QMessageBox::Question, QStringLiteral("提示"), QStringLiteral("继续？"),
                    QMessageBox::Yes | QMessageBox::No);
    return box.button(QMessageBox::Yes)->text();
}

// Gathers the labels of the line edit's standard context menu and skips separators, whose text is
// empty. The caller owns the menu that createStandardContextMenu returns, which is why it is held
// in a unique_ptr.
QStringList ContextMenuTexts() {
    QLineEdit edit(QStringLiteral("片名"));
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << action->text();
    return texts;
}

} // namespace

class TestQtTranslations : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs private slots in the order they are declared. This one must come first, because
    // the next one installs translators into qApp for the rest of the run, and they would turn
    // "&Yes" into Chinese here.
    void missingCataloguesLeaveQtEnglish();
    void qtTextsBecomeChinese();
};

void TestQtTranslations::missingCataloguesLeaveQtEnglish() {
    QTemporaryDir empty;
    // An empty folder holds no catalogues, so loading reports failure. Qt keeps its untranslated
    // texts, including the mnemonic ampersand in "&Yes".
    QVERIFY(!LoadQtChineseTranslations(*qApp, empty.path()));
    QCOMPARE(YesButtonText(), QStringLiteral("&Yes"));
    QVERIFY(!HasHan(ContextMenuTexts().join(u' ')));
}

void TestQtTranslations::qtTextsBecomeChinese() {
    QVERIFY2(LoadQtChineseTranslations(*qApp),
             "Qt's Chinese catalogues are missing: run scripts/install-deps");
    QVERIFY2(HasHan(YesButtonText()), qPrintable(YesButtonText()));
    const QStringList menu = ContextMenuTexts();
    QVERIFY(!menu.isEmpty());
    for (const QString& text : menu)
        QVERIFY2(HasHan(text), qPrintable(text));
    // Translating by context checks the platform theme and file dialog texts without building
    // those windows.
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    QVERIFY2(HasHan(cancel), qPrintable(cancel));
    const QString lookIn = QCoreApplication::translate("QFileDialog", "Look in:");
    QVERIFY2(HasHan(lookIn), qPrintable(lookIn));
}

QTEST_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"
