#pragma once

class QCoreApplication;
class QString;

// Qt's own texts (the buttons of message boxes, the file dialog, the text
// boxes' context menu) in Chinese: installs the simplified-Chinese catalogues
// of the Qt modules the program uses, from Qt's translations folder. Call it
// right after the application object exists, before the first window. False
// when the base catalogue is missing (Debian: qt6-translations-l10n); Qt then
// shows its English texts.
bool LoadQtChineseTranslations(QCoreApplication& app);

// The same from a given folder of catalogues.
bool LoadQtChineseTranslations(QCoreApplication& app, const QString& folder);
