#pragma once

#include "model/MovieTypes.h"

#include <QString>

class TDatabase;

// The subtitle languages of a film folder, told by the names of the subtitle
// files below it (".srt", ".sub", ".ssa", ".smi", ".ass", sub-folders included):
// a language of DICT_SUBTITLES is found when a file's full path, compared
// without regard to case, holds one of its name tokens between dots (ABRIDGE
// "chs/gb": "Film.chs.srt", "FILM.GB.SRT"). The languages come in the table's
// order, each once. A missing folder gives none.
TSubList DetectSubtitleLanguages(TDatabase& catalogue, const QString& folder);
