#pragma once

class TBoxOfficeChooser;
class TMovies;

// The box office of a film just downloaded for adding: Box Office Mojo is
// searched for its English title in its year; one candidate is read at once,
// several go to the picker. The record gets the gross and its page address,
// or 0 and no address when nothing was found or read. A search that did not
// finish (cancelled, no answer) leaves the record as it was; so does a film
// without an English title.
void LookUpNewFilmBoxOffice(TMovies& movie, TBoxOfficeChooser& chooser);
