#pragma once

#include "acquire/ui/AddMovieByFilesFrm.h"

// "通过蓝光原盘添加影片": the media-file window filled from a Blu-ray disc copied
// to a folder ("打开蓝光文件夹"); its file chooser is not opened at once and it
// has no cover choice.
class TAddMovieByBDMVFrm : public TAddMovieByFilesFrm {
    Q_OBJECT

public:
    TAddMovieByBDMVFrm(TDatabase& database, TUserPrompt& prompt, const TFileAddition::TPaths& paths,
                       QWidget* parent = nullptr,
                       std::shared_ptr<const TVolumeTable> volumes = nullptr);

    using TAddMovieByFilesFrm::openBluRayFolder;
};

// The main window's command: the window modally over parent. The saved film's
// ID, 0 when nothing was saved.
int RunAddMovieByBDMV(QWidget* parent, TDatabase& database);
