#pragma once

#include "model/MovieTypes.h"

#include <QByteArray>
#include <QStringList>

// One film with its copy, as the add and edit dialogs work on it: filled from
// the catalogue (GetInfoOnDB), from a download or a media file, edited, and
// written back whole (MovieSave.h). A plain value: copying copies everything.
class TMovies {
public:
    // An empty record: today as the copy's and the disc's date, no box office,
    // and the storage kind a new copy gets by default (DefaultFilmSaveType).
    explicit TMovies(int defaultSaveMode = 1);

    const TFilmInfo& Film_info() const { return m_filmInfo; }
    TFilmInfo& Film_info() { return m_filmInfo; }
    const TPersonList& Film_Directors() const { return m_directors; }
    const TPersonList& Film_Actors() const { return m_actors; }
    const TGenreList& Film_Genres() const { return m_genres; }
    const TCountryList& Film_Countrys() const { return m_countries; }
    // The cover as JPEG bytes (empty: no picture).
    const QByteArray& Film_CoverPhoto() const { return m_coverJpeg; }
    const TMyCustomList& MyCustom() const { return m_myCustom; }

    void SetFilmInfo(const TFilmInfo& info) { m_filmInfo = info; }
    void SetFilm_Boxoffice(const TDecimal& boxOffice) { m_filmInfo.BoxOffice = boxOffice; }
    void SetFilm_BoxOfficeURL(const QString& url) { m_filmInfo.BoxOfficeURL = url; }
    // Copies the picture; HavCover is left as it is.
    void SetFilm_CoverPhoto(const QByteArray& jpeg) { m_coverJpeg = jpeg; }
    void SetFilm_HavCover(bool has) { m_filmInfo.HavCover = has; }
    // The display texts DIS_DIRECTOR and DIS_PERSONATOR are the caller's to set.
    void Set_Film_Directors(const TPersonList& directors) { m_directors = directors; }
    void Set_Film_Actors(const TPersonList& actors) { m_actors = actors; }
    // Replace the list and rewrite the display text (Chinese names, one blank apart).
    void Set_Film_Genres(const TGenreList& genres);
    void Set_Film_Countrys(const TCountryList& countries);
    void Set_MyCustom(const TMyCustomList& myCustom) { m_myCustom = myCustom; }

    const TCollInfo& Coll_Info() const { return m_collInfo; }
    TCollInfo& Coll_Info() { return m_collInfo; }
    const TAudioList& Coll_Audio() const { return m_audio; }
    const TMediaFileList& Coll_MediaFiles() const { return m_mediaFiles; }
    const TBurnList& Coll_BurnDisk() const { return m_burns; }
    const TSubList& Coll_SubTitles() const { return m_subtitles; }

    void Set_Coll_Info(const TCollInfo& info) { m_collInfo = info; }
    void Set_Coll_Audio(const TAudioList& audio) { m_audio = audio; }
    void Set_Coll_MediaFiles(const TMediaFileList& files) { m_mediaFiles = files; }
    void Set_Coll_Burns(const TBurnList& burns) { m_burns = burns; }
    // Replaces the list and rewrites the subtitles' display text.
    void Set_Coll_SubTitles(const TSubList& subtitles);
    void Set_Coll_DisSubTitles();

    void PoseterFilesAdd(const QString& posterFile) { m_posterFiles << posterFile; }
    void Set_PosterFiles(const QStringList& posterFiles) { m_posterFiles = posterFiles; }
    const QStringList& PosterFiles() const { return m_posterFiles; }

    // Takes a downloaded film: its record, picture (HavCover set exactly when
    // the picture is not empty) and the four lists; display texts come with the
    // record unchanged.
    void GetFilmDetailOnline(const TFilmInfo& info, const QByteArray& coverJpeg,
                             const TPersonList& directors, const TPersonList& actors,
                             const TGenreList& genres, const TCountryList& countries);

private:
    QByteArray m_coverJpeg;
    TFilmInfo m_filmInfo;
    TPersonList m_directors;
    TPersonList m_actors;
    TGenreList m_genres;
    TCountryList m_countries;
    TCollInfo m_collInfo;
    TAudioList m_audio;
    TBurnList m_burns;
    TMediaFileList m_mediaFiles;
    TSubList m_subtitles;
    TMyCustomList m_myCustom;
    QStringList m_posterFiles;
};
