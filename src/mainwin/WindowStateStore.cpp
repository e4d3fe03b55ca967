/*
 * Opens one TIniFile on the given path and writes each TStatusSettings field under its own key in
 * the "Status" section. Integers go through the write helper, and the two sort texts are written
 * as strings.
 */
#include "mainwin/WindowStateStore.h"

#include "platform/IniFile.h"

void WriteMainWindowState(const QString& settingsPath, const TStatusSettings& state) {
    TIniFile ini(settingsPath);
    const QString section = QStringLiteral("Status");
    auto write = [&](const char* key, int value) {
        ini.WriteInteger(section, QString::fromLatin1(key), value);
    };
    write("WindowState", state.windowState);
    // A window state of 1 leaves the four placement keys unwritten, so the file keeps whatever
    // placement was last written under another state.
    if (state.windowState != 1) {
        write("Window_Top", state.windowTop);
        write("Window_Left", state.windowLeft);
        write("Window_Width", state.windowWidth);
        write("Window_Height", state.windowHeight);
    }
    write("movieInfoBar", state.movieInfoBar);
    write("CoverViewCardWidth", state.coverViewCardWidth);
    write("NavBar_Left", state.navBarLeft);
    write("NavBar_left2", state.navBarLeft2);
    write("Class_Film", state.classFilm);
    write("Film_HDList", state.filmHDList);
    write("Film_ARCHIVE", state.filmArchive);
    write("RibbonShowTabGroups", state.ribbonShowTabGroups);
    write("Class_Film_Standard", state.classFilmStandard);
    write("Class_Film_Custom", state.classFilmCustom);
    write("SortByASC", state.sortByASC);
    write("SortByMulti", state.sortByMulti);
    // SortByID holds the chosen key IDs joined by "+", and SortBy holds the sort text, so both are
    // stored as strings.
    ini.WriteString(section, QStringLiteral("SortByID"), state.sortByID);
    ini.WriteString(section, QStringLiteral("SortBy"), state.sortBy);
}
