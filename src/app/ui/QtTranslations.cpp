/*
 * Installs Qt's simplified-Chinese catalogues for each listed module, from a given folder or from
 * Qt's own translations path. A catalogue that cannot be loaded is logged and skipped. Only the
 * qtbase result decides the return value.
 */
#include "app/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// qtbase carries the widgets' and dialogs' texts; the embedded browser's
// catalogue is separate.
constexpr const char* Catalogues[] = {"qtbase", "qtwebengine"};

bool InstallCatalogue(QCoreApplication& app, const QString& name, const QString& folder) {
    // The translator is parented to the application, so an installed one lives as long as the
    // application; one that fails to load is deleted at once.
    auto* translator = new QTranslator(&app);
    if (translator->load(name + QStringLiteral("_zh_CN"), folder)) {
        QCoreApplication::installTranslator(translator);
        return true;
    }
    delete translator;
    return false;
}

} // namespace

bool LoadQtChineseTranslations(QCoreApplication& app) {
    return LoadQtChineseTranslations(app, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

bool LoadQtChineseTranslations(QCoreApplication& app, const QString& folder) {
    bool baseLoaded = false;
    for (const char* catalogue : Catalogues) {
        const QString name = QLatin1String(catalogue);
        const bool loaded = InstallCatalogue(app, name, folder);
        if (!loaded)
            qWarning().noquote() << "no Chinese catalogue" << name << "in" << folder;
        if (name == QLatin1String("qtbase"))
            baseLoaded = loaded;
    }
    return baseLoaded;
}
