#pragma once

#include "model/MediaFileList.h"
#include "model/MovieReferenceLists.h"

#include <QString>
#include <QStringList>

#include <memory>

class TDatabase;
class TMovies;
class TUserPrompt;
class TVolumeTable;

// The choices of the scan window that every added film gets: the three combo
// boxes (-1: nothing chosen) and the folder options.
struct TScanRecordChoices {
    int mediaId = -1;
    int filmVersionId = -1;
    int groupId = -1;
    bool checkNfo = true;
    bool checkPoster = true;
    bool filterSample = true;
    int defaultBDMVMovieType = -1; // "Options"/"DefaultBDMVMovieType"
    QString posterFolder;          // where folder posters are copied
};

// Fills a fresh movie record from what the disk holds, without the editor:
// the copy's storage details, its media files and their total size, the hard
// disk (the registered disk named exactly as the volume's label), the release
// group, the NFO text, the subtitle languages, the folder's posters and the
// first media file's technical data. The film's information is only its
// title; the add run downloads the rest.
class TScanRecordBuilder {
public:
    TScanRecordBuilder(TDatabase& catalogue, TUserPrompt& prompt,
                       std::shared_ptr<const TVolumeTable> volumes, TScanRecordChoices choices);

    // A film folder: a disc structure (its largest stream, the save folder
    // cut before "VIDEO_TS" or "BDMV/STREAM" in its own case, the whole tree
    // for the size) or its media files (ListMediaFiles). When the poster
    // folder cannot be made only the posters are left out.
    void buildFromFolder(TMovies& movie, const QString& folder, const QString& title);
    // Media files (one film, possibly merged): no NFO, subtitles or posters.
    void buildFromFiles(TMovies& movie, const QStringList& files, const QString& title);

    const TScanRecordChoices& choices() const { return m_choices; }

private:
    void setFilm(TMovies& movie, const QString& title) const;
    void setCopy(TMovies& movie, const QString& savePath, qint64 bytes, int mediaId,
                 const QString& firstFile, const QString& groupText) const;
    void addMediaFiles(TMovies& movie, const QStringList& files) const;

    TDatabase& m_catalogue;
    TUserPrompt& m_prompt;
    std::shared_ptr<const TVolumeTable> m_volumes;
    TScanRecordChoices m_choices;
    TMovieReferenceLists m_lists;
};
