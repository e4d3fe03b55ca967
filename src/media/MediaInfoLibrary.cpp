/*
 * Loads the MediaInfo shared library on first use and looks up each function the program calls.
 * The table, together with a problem text when loading or any lookup failed, lives in a
 * function-local static. Every later call therefore returns the same table, or the same null,
 * without loading again.
 */
#include "media/MediaInfoLibrary.h"

#include <QLibrary>

namespace {

struct TLoadedMediaInfo {
    TMediaInfoLibrary functions;
    QString problem; // empty when every function was found
};

template <typename TFunction>
void Resolve(QLibrary& library, const char* name, TFunction& function, QStringList& missing) {
    // All the functions are looked up even after one fails, so the message lists every missing
    // name at once.
    function = reinterpret_cast<TFunction>(library.resolve(name));
    if (!function)
        missing << QLatin1String(name);
}

TLoadedMediaInfo Load() {
    TLoadedMediaInfo loaded;
    // Only the system's own search path: never a library from the current
    // folder. The library stays loaded until the process ends.
#ifdef Q_OS_WIN
    QLibrary library(QStringLiteral("MediaInfo"));
#else
    // Version 0 makes QLibrary look for the versioned Unix file name, "libmediainfo.so.0".
    QLibrary library(QStringLiteral("mediainfo"), 0);
#endif
    if (!library.load()) {
        loaded.problem = QStringLiteral("无法加载 MediaInfo 库：") + library.errorString();
        return loaded;
    }
    TMediaInfoLibrary& f = loaded.functions;
    QStringList missing;
    Resolve(library, "MediaInfo_New", f.New, missing);
    Resolve(library, "MediaInfo_Delete", f.Delete, missing);
    Resolve(library, "MediaInfo_Open", f.Open, missing);
    Resolve(library, "MediaInfo_Close", f.Close, missing);
    Resolve(library, "MediaInfo_Get", f.Get, missing);
    Resolve(library, "MediaInfo_Open_Buffer_Init", f.Open_Buffer_Init, missing);
    Resolve(library, "MediaInfo_Open_Buffer_Continue", f.Open_Buffer_Continue, missing);
    Resolve(library, "MediaInfo_Open_Buffer_Continue_GoTo_Get", f.Open_Buffer_Continue_GoTo_Get,
            missing);
    Resolve(library, "MediaInfo_Open_Buffer_Finalize", f.Open_Buffer_Finalize, missing);
    // Names the file actually loaded and joins the missing functions with "、".
    if (!missing.isEmpty())
        loaded.problem = QStringLiteral("MediaInfo 库（%1）缺少函数：%2")
                             .arg(library.fileName(), missing.join(QStringLiteral("、")));
    return loaded;
}

} // namespace

const TMediaInfoLibrary* MediaInfoLibrary(QString* problem) {
    // A local static is initialised once even when several threads call; a failed load is kept and
    // not retried.
    static const TLoadedMediaInfo loaded = Load();
    if (problem)
        *problem = loaded.problem;
    // A table with any function missing is never handed out.
    return loaded.problem.isEmpty() ? &loaded.functions : nullptr;
}
