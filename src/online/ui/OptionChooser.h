#pragma once

#include <QString>

class QWidget;

// The file and folder choices of the options dialogs. The program asks through
// the system's file dialogs; tests answer with fixed paths.
class TOptionChooser {
public:
    virtual ~TOptionChooser() = default;

    // A folder ("请选择目录"); empty when the user cancels.
    virtual QString chooseFolder(QWidget* parent, const QString& startFolder);
    // A program (".exe"); empty when the user cancels.
    virtual QString chooseProgram(QWidget* parent, const QString& startPath);
    // A JPEG picture; empty when the user cancels.
    virtual QString choosePicture(QWidget* parent, const QString& startFolder);
};
