#pragma once

#include <QString>
#include <QStringList>

struct TFetchResult;

// The settings of the film-data sources that the options dialog edits:
// the order in which the sources are asked ("FilmSources"/"Order", ids
// separated by commas) and where each source lives.

// Every source id the settings may name, in the default order.
const QStringList& AllFilmSourceIds();
// Display name of a source id ("豆瓣", "TMDb", …); the id itself when unknown.
QString FilmSourceCaption(const QString& id);

// An order as written in the settings file, made whole: unknown ids and
// repeats are dropped, and sources it does not name (added after the file was
// written) follow in their default order.
// (What a download asks is read by FilmSourceOrder.h, which also drops the
// sources this build does not have.)
QStringList NormalisedFilmSourceOrder(const QStringList& ids);

// The root address ("https://movie.douban.com/") of the host a source asks,
// as the settings name it: the service's API host, the Douban and IMDb sites,
// the TMDb and Wikidata API bases. Empty for an unknown id.
QString FilmSourceRootAddress(const QString& settingsPath, const QString& id);

// What a connection test of a source's root address shows: "可以连接" when the
// host answered, else why not. An empty answer is an answer too.
struct TConnectionVerdict {
    bool reached = false;
    QString text;   // short, in Chinese
    QString detail; // the network layer's own text, for a tooltip
};
TConnectionVerdict ConnectionVerdict(const TFetchResult& result);
