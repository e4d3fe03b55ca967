#pragma once

#include <QString>

class TDatabase;
class TMovies;
class TUserPrompt;

// True for the disc images the catalogue does not analyse: ".iso", ".mdf" and
// ".nrg", in any case.
bool IsDiscImageFile(const QString& path);

// Fills the film's copy from a media file: the file name (without folder), the
// container, video and bit-rate texts of its copy information, and its audio
// tracks (replaced). A disc image leaves the copy unchanged. A file that cannot
// be analysed is reported through the prompt and leaves empty texts (the
// picture size "x") and no audio tracks. The catalogue (may be null) gives the
// audio languages their Chinese names.
void GetMediaInfoOnFile(TMovies& movie, const QString& mediaFileName, TUserPrompt& prompt,
                        TDatabase* catalogue);
