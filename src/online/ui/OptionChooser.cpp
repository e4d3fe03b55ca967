/*
 * Default answers go straight to Qt's static file dialogs, which return an empty string when
 * cancelled; folders are asked with the caption 请选择目录, programs with an .exe filter plus all
 * files, and pictures with .jpg and .jpeg filters.
 */
#include "online/ui/OptionChooser.h"

#include <QFileDialog>

QString TOptionChooser::chooseFolder(QWidget* parent, const QString& startFolder) {
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("请选择目录"), startFolder);
}

QString TOptionChooser::chooseProgram(QWidget* parent, const QString& startPath) {
    return QFileDialog::getOpenFileName(parent, QString(), startPath,
                                        QStringLiteral(".exe (*.exe);;所有文件 (*)"));
}

QString TOptionChooser::choosePicture(QWidget* parent, const QString& startFolder) {
    return QFileDialog::getOpenFileName(
        parent, QString(), startFolder,
        QStringLiteral("All (*.jpg *.jpeg);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)"));
}
