#pragma once

#include "app/Settings.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QUrl>

// The requests of the catalogue service, as pure functions of the hosts (from
// vovo.cfg, ReadServiceHostSettings) and the request's inputs. Paths, query
// keys and form fields are the service's and are spelt exactly as it expects.
// Every value is percent-encoded (EncodeServiceValue), so no input can add or
// change a query key. A request that cannot be formed (no usable number, an
// empty or malformed host) gives an invalid QUrl: the caller treats it as a
// failed request and sends nothing.
//
// Tokens. Requests that read the service's own data carry "apikey", the
// fingerprint submission carries "APIKey". The token tells the service which
// program sends the request and that the request was formed by it:
//
//     token = lower-case hex MD5 of UTF-8 ("yingxia" + "|" + day + "|" + subject)
//
// where day is the request's UTC date as yyyyMMdd and subject is what the
// request asks for: the chosen film number (movie.asp, custom.asp), the
// person's IMDb number (person.asp), the chart's name "IMDBTop250" or
// "IMDBTopBoxoffice", or for the fingerprint submission FPID + "|" + IMDb
// number + "|" + Douban number. A service checks a token by forming it for its
// own day and the days on either side (clocks differ). The client name is no
// secret, since the program's source is open; the token keeps stray and
// replayed-from-elsewhere requests apart, it is not an access control.

// Today's UTC date, the day of a token sent now.
QDate ServiceTokenDay();
QString ServiceToken(const QString& subject, const QDate& day);

// The percent-encoding the service decodes: every UTF-8 byte except A-Z, a-z,
// 0-9 and ! $ ' ( ) * - . @ _ as "%" and two lower-case hex digits.
QString EncodeServiceValue(const QString& value);

// A title as a search key (the service's title search and Douban's): trimmed,
// ideographic spaces made ordinary, spaces made "+", then EncodeServiceValue,
// so the "+" travel as "%2b". (A QUrl made from it writes the hex digits in
// upper case, "%2B": the same bytes to any server, as URLs define.)
QString EncodeTitleSearchKey(const QString& title);

// The number a film is asked for by: the KVX number when it has exactly 7
// characters, else the IMDb number when it has exactly 7, else the Douban
// number when it has 7 or 8. key is the query key ("kvxid", "imdbid",
// "doubanid"); both are empty when no number qualifies.
struct TServiceFilmNumber {
    QString key;
    QString number;
    bool isValid() const { return !key.isEmpty(); }
};
TServiceFilmNumber ChooseServiceFilmNumber(const QString& kvxId, const QString& imdbId,
                                           const QString& doubanId);

// movie.asp: the film document, with actorCount actors (vovo.cfg
// "DownLoadFilmInfo"/"ActorsCount", default 8: TDownloadSettings::actorsCount).
QUrl ServiceFilmUrl(const TServiceHostSettings& hosts, const TServiceFilmNumber& number,
                    int actorCount, const QDate& tokenDay);
// custom.asp: cover address and ratings.
QUrl ServiceCustomUrl(const TServiceHostSettings& hosts, const TServiceFilmNumber& number,
                      const QDate& tokenDay);
// search.asp: the title search (the title as the search dialog normalised it).
QUrl ServiceSearchUrl(const TServiceHostSettings& hosts, const QString& title);
// searchbyfpid.asp: the search by a media file's fingerprint.
QUrl ServiceFingerprintSearchUrl(const TServiceHostSettings& hosts, const QString& fingerprint);
// person.asp by the person's IMDb number (without "nm").
QUrl ServicePersonUrl(const TServiceHostSettings& hosts, const QString& imdbId,
                      const QDate& tokenDay);
// The two charts.
QUrl ServiceTop250Url(const TServiceHostSettings& hosts, const QDate& tokenDay);
QUrl ServiceBoxOfficeChartUrl(const TServiceHostSettings& hosts, const QDate& tokenDay);

// Posted forms (application/x-www-form-urlencoded, UTF-8) and their addresses.
// The speed report after a film document: its LogID and the seconds it took.
QUrl ServiceSpeedUrl(const TServiceHostSettings& hosts);
QByteArray ServiceSpeedForm(const QString& logId, const QString& seconds);

// The fingerprint submission after a film is saved (on the web host). The
// caller gives the values as they are to be sent (the title already cut and
// passed through the ANSI code page, the file name without folder).
struct TFingerprintSubmission {
    QString fingerprint; // FPID
    QString imdbId;
    QString doubanId;
    QString title;
    QString fileName;
    QString dpi; // the copy's picture size text
};
QUrl FingerprintSubmissionUrl(const TServiceHostSettings& hosts);
QByteArray FingerprintSubmissionForm(const TFingerprintSubmission& submission,
                                     const QDate& tokenDay);

// The awards files on the web host.
QUrl AwardsArchiveUrl(const TServiceHostSettings& hosts);
QUrl AwardsVersionUrl(const TServiceHostSettings& hosts);
