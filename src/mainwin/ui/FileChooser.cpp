/*
 * Hands the chooser's four questions to Qt's standard file dialogs, passing the caller's parent
 * and starting path straight through, so a cancelled dialog comes back as an empty string or list.
 */
#include "mainwin/ui/FileChooser.h"

#include <QFileDialog>

namespace {
// Entries are separated by ";;" and the first one is the dialog's default, so the dialog opens
// showing both .jpg and .jpeg files together.
const QString PictureFilter =
    QStringLiteral("All (*.jpg *.jpeg);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)");
}

QStringList TFileChooser::openPictures(QWidget* parent, const QString& startFolder) {
    return QFileDialog::getOpenFileNames(parent, QString(), startFolder, PictureFilter);
}

QString TFileChooser::openPicture(QWidget* parent, const QString& startFolder) {
    return QFileDialog::getOpenFileName(parent, QString(), startFolder, PictureFilter);
}

QString TFileChooser::chooseFolder(QWidget* parent, const QString& startFolder) {
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("请选择目录"), startFolder);
}

// DontConfirmOverwrite makes the dialog return an existing path without asking, so saveCoverAs in
// the detail panel is where the overwrite question is asked.
QString TFileChooser::savePicture(QWidget* parent, const QString& proposedPath) {
    // The overwrite question is the caller's, worded as the program words it.
    return QFileDialog::getSaveFileName(parent, QString(), proposedPath,
                                        QStringLiteral("JPEG Image File (*.jpg)"), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}
