#pragma once

#include <QString>

// The process-wide values every part of the program reads. They are set once
// at start (the data module's creation, the login) and read everywhere else.

// The program folder, always ending with a separator ('/' inside the program).
QString AppPath();
void SetAppPath(const QString& folder);

// "vovo.cfg" and its full path in the program folder.
QString CfgFileName();
QString CfgFilePath();

// Full path of the catalogue the data module opened.
QString DBFileName();
void SetDBFileName(const QString& path);

// The code page that stands for the Windows "ANSI" code page of the user's
// system: 936 unless the environment says otherwise (see platform/CodePage).
int SystemAnsiCodePage();
void SetSystemAnsiCodePage(int codePage);

// True when the user entered through the login dialog's browse-only button.
bool BrowseOnlyMode();
void SetBrowseOnlyMode(bool browseOnly);
