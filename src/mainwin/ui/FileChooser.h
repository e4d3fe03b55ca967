#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The file and folder choices of the detail panel's commands. The program asks
// through the system's file dialogs; tests answer with fixed paths.
class TFileChooser {
public:
    virtual ~TFileChooser() = default;

    // One or more JPEG pictures; empty when the user cancels.
    virtual QStringList openPictures(QWidget* parent, const QString& startFolder);
    // One JPEG picture; empty when the user cancels.
    virtual QString openPicture(QWidget* parent, const QString& startFolder);
    // A folder ("请选择目录"); empty when the user cancels.
    virtual QString chooseFolder(QWidget* parent, const QString& startFolder);
    // Where to save a JPEG picture, proposing a path; empty when the user cancels.
    virtual QString savePicture(QWidget* parent, const QString& proposedPath);
};
