#pragma once

#include <QStringList>

#include <memory>

class QObject;
class TDatabase;
class TFilmSource;

// The film-data sources a download asks, in order: settings section
// "FilmSources", key "Order", their ids separated by commas. Unknown ids
// are dropped, each id counts once; a source the value leaves out is not
// asked (the options dialog always writes them all); an empty or missing
// value gives the default order (AllFilmSourceIds, FilmSourceSettings.h).
QStringList KnownFilmSourceIds();
QStringList DefaultFilmSourceOrder();
QStringList ReadFilmSourceOrder(const QString& settingsPath);

// A new source of that id owned by parent; null for an unknown id.
TFilmSource* CreateFilmSource(const QString& id, TDatabase& catalogue, QObject* parent);
