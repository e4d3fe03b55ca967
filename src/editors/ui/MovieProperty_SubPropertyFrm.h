#pragma once

#include "editors/ui/MovieProperty_CheckListFrm.h"

class TDatabase;

// "请选择字幕": every subtitle language in its order, the copy's own ticked
// (by name), and "字幕设置", the subtitle list's editor.
class TMovieProperty_SubPropertyFrm : public TMovieProperty_CheckListFrm {
    Q_OBJECT

public:
    TMovieProperty_SubPropertyFrm(TDatabase& database, TUserPrompt& prompt, const TSubList& current,
                                  QWidget* parent = nullptr);

    TSubList subtitles() const;
};
