#pragma once

#include <QString>

// Creates the program's working folders under the program folder when they are
// missing (the backup folder, "Temp", "Temp/Image", "Template", "Template/Basic",
// "Template/Basic/Image"), writes the built-in page template when there is none,
// and copies the page template's pictures into "Temp/Image", replacing older
// copies. False when a folder cannot be made.
bool PrepareProgramFolders(const QString& appPath);

// Deletes "Temp" under the program folder with everything in it (at exit).
void RemoveTempFolder(const QString& appPath);

// The folder the quick search keeps its copies of the searched texts in
// ("SearchIndex" under the program folder; made when first needed).
QString QuickSearchFolder(const QString& appPath);
