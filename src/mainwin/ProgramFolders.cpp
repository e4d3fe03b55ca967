#include "mainwin/ProgramFolders.h"

#include "db/Backup.h"
#include "mainwin/FilmPage.h"

#include <QDir>
#include <QFile>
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
    for (const QFileInfo& file : pictures.entryInfoList(QDir::Files)) {
        const QString target = temp.filePath(file.fileName());
        QFile::remove(target);
        QFile::copy(file.filePath(), target);
    }
    return made;
}

void RemoveTempFolder(const QString& appPath) {
    QDir temp(QDir(appPath).filePath(QStringLiteral("Temp")));
    if (temp.exists())
        temp.removeRecursively();
}
