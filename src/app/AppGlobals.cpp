/*
 * Holds process-wide values in one function-local static; the Set functions write them and the
 * getters read them. AppPath is filled lazily from the application's folder when nothing set it,
 * and every stored folder ends in "/", so CfgFilePath is a plain concatenation.
 */
#include "app/AppGlobals.h"

#include <QCoreApplication>
#include <QDir>

namespace {

struct TAppGlobals {
    QString appPath;
    QString dbFileName;
    // This value is used until SetSystemAnsiCodePage replaces it.
    int systemAnsiCodePage = 936;
    bool browseOnlyMode = false;
};

TAppGlobals& Globals() {
    static TAppGlobals globals;
    return globals;
}

QString WithTrailingSeparator(QString folder) {
    folder = QDir::fromNativeSeparators(folder);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

} // namespace

QString AppPath() {
    auto& g = Globals();
    // While no application object exists the path stays empty and is tried again on the next call.
    if (g.appPath.isEmpty() && QCoreApplication::instance())
        g.appPath = WithTrailingSeparator(QCoreApplication::applicationDirPath());
    return g.appPath;
}

void SetAppPath(const QString& folder) {
    // The folder is made absolute against the current working directory before it is stored.
    Globals().appPath = WithTrailingSeparator(QDir(folder).absolutePath());
}

QString CfgFileName() {
    return QStringLiteral("vovo.cfg");
}

QString CfgFilePath() {
    return AppPath() + CfgFileName();
}

QString DBFileName() {
    return Globals().dbFileName;
}

void SetDBFileName(const QString& path) {
    Globals().dbFileName = path;
}

int SystemAnsiCodePage() {
    return Globals().systemAnsiCodePage;
}

void SetSystemAnsiCodePage(int codePage) {
    Globals().systemAnsiCodePage = codePage;
}

bool BrowseOnlyMode() {
    return Globals().browseOnlyMode;
}

void SetBrowseOnlyMode(bool browseOnly) {
    Globals().browseOnlyMode = browseOnly;
}
