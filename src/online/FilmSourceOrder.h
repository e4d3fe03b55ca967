#pragma once

#include <QStringList>

#include <memory>

class QObject;
class TDatabase;
class TFilmSource;

// The film-data sources a download asks, in order: settings section
// "FilmSources", key "Order", their ids separated by commas. Unknown ids
// are dropped, each id counts once; an empty or missing value gives the
// default order. Every source the program knows is listed here.
QStringList KnownFilmSourceIds();
QStringList DefaultFilmSourceOrder();
QStringList ReadFilmSourceOrder(const QString& settingsPath);

// A new source of that id owned by parent; null for an unknown id.
TFilmSource* CreateFilmSource(const QString& id, TDatabase& catalogue, QObject* parent);
