#pragma once

#include "editors/ui/MovieProperty_CheckListFrm.h"

class TDatabase;

// "请选择影片地区": every country by English name, the film's own ticked.
class TMovieProperty_CountryFrm : public TMovieProperty_CheckListFrm {
    Q_OBJECT

public:
    TMovieProperty_CountryFrm(TDatabase& database, TUserPrompt& prompt, const TCountryList& current,
                              QWidget* parent = nullptr);

    TCountryList countries() const;
};
