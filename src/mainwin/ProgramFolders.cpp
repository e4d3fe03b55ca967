#include "mainwin/ProgramFolders.h"

#include "db/Backup.h"
#include "mainwin/FilmPage.h"
#include "platform/FileWriter.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

bool PrepareProgramFolders(const QString& appPath) {
    const QDir program(appPath);
    // The backup folder is the one the shutdown backup writes into.
    bool made = program.mkpath(DefaultBackupFolder(appPath));
    for (const char* folder :
         {"Temp", "Temp/Image", "Template", "Template/Basic", "Template/Basic/Image"})
        made = program.mkpath(QString::fromLatin1(folder)) && made;
    // A template the user replaced is kept; a missing one comes back.
    WriteDefaultPageTemplateIfMissing(appPath);

    const QDir pictures(program.filePath(QStringLiteral("Template/Basic/Image")));
    const QDir temp(program.filePath(QStringLiteral("Temp/Image")));
    // A picture that cannot be copied leaves the older copy in place; the page
    // still shows, so the reason only goes to the log.
    for (const QFileInfo& file : pictures.entryInfoList(QDir::Files)) {
        const TFileWriteResult copied =
            CopyWholeFile(file.filePath(), temp.filePath(file.fileName()));
        if (!copied)
            qWarning().noquote() << copied.error();
    }
    return made;
}

void RemoveTempFolder(const QString& appPath) {
    QDir temp(QDir(appPath).filePath(QStringLiteral("Temp")));
    if (temp.exists())
        temp.removeRecursively();
}

QString QuickSearchFolder(const QString& appPath) {
    return QDir(appPath).filePath(QStringLiteral("SearchIndex"));
}
