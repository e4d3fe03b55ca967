#pragma once

#include "editors/ui/MovieProperty_CheckListFrm.h"

class TDatabase;

// "请选择影片类型": every genre in its order, the film's own ticked, and the
// genre list's editor.
class TMovieProperty_GenrePropertyFrm : public TMovieProperty_CheckListFrm {
    Q_OBJECT

public:
    TMovieProperty_GenrePropertyFrm(TDatabase& database, TUserPrompt& prompt,
                                    const TGenreList& current, QWidget* parent = nullptr);

    TGenreList genres() const;
};
