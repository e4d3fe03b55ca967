#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// "IMDb.ini" in the program folder: the IMDb addresses to choose from
// (section "IMDbUrl", keys "01" … "07") and the chosen one
// ("DefaultIMDbURL"/"URL"). Only stored: page downloads use the IMDb site's
// address from the settings file.

QString ImdbAddressFilePath(); // in the program folder

// Writes the seven built-in addresses, the second one chosen, when the file
// does not exist yet; an existing file is left alone.
void EnsureImdbAddressFile(const QString& path);

struct TImdbAddresses {
    QStringList urls; // in file order
    QString chosen;   // empty when none is
};
TImdbAddresses ReadImdbAddresses(const QString& path);

// The address a speed test picks: the smallest time among those that
// answered (time >= 0), the first one on ties; -1 when none answered.
int FastestAddress(const QList<qint64>& elapsedMs);
