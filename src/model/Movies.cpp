/*
 * Fills the parts of the film record that need more than a plain assignment: the constructor dates
 * the copy and disc today, and the list setters rebuild their display texts. Genres and countries
 * join Chinese names with one blank, and subtitles go through Set_Coll_DisSubTitles so the text
 * follows m_subtitles.
 */
#include "model/Movies.h"

TMovies::TMovies(int defaultSaveMode) {
    m_collInfo.CollDate = QDate::currentDate();
    m_collInfo.CD_DATE = QDate::currentDate();
    m_collInfo.SAVEMODE = defaultSaveMode;
}

void TMovies::Set_Film_Genres(const TGenreList& genres) {
    m_genres = genres;
    QStringList names;
    for (const TGenre& genre : genres)
        names << genre.Genre_cn;
    // Two genres named "A" and "B" give "A B"; an empty list gives empty text.
    m_filmInfo.Genre = names.join(u' ');
}

void TMovies::Set_Film_Countrys(const TCountryList& countries) {
    m_countries = countries;
    QStringList names;
    for (const TCountry& country : countries)
        names << country.Country_cn;
    m_filmInfo.Country = names.join(u' ');
}

void TMovies::Set_Coll_SubTitles(const TSubList& subtitles) {
    m_subtitles = subtitles;
    Set_Coll_DisSubTitles();
}

void TMovies::Set_Coll_DisSubTitles() {
    QStringList names;
    for (const TSubTitle& subtitle : m_subtitles)
        names << subtitle.Name;
    m_collInfo.SubTitles = names.join(u' ');
}

void TMovies::GetFilmDetailOnline(const TFilmInfo& info, const QByteArray& coverJpeg,
                                  const TPersonList& directors, const TPersonList& actors,
                                  const TGenreList& genres, const TCountryList& countries) {
    // The Genre and Country texts stay as info brought them and are not rebuilt from the lists.
    m_filmInfo = info;
    m_coverJpeg = coverJpeg;
    // This overrides whatever HavCover info carried.
    m_filmInfo.HavCover = !coverJpeg.isEmpty();
    m_directors = directors;
    m_actors = actors;
    m_genres = genres;
    m_countries = countries;
}
