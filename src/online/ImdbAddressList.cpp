/*
 * Keeps the IMDb address list in an INI file in the program folder. It creates the file with the
 * built-in addresses when the file is absent, reads back the addresses and the chosen one, and
 * picks the quickest address from measured times. The file is read and written through TIniFile
 * with the system ANSI code page.
 */
#include "online/ImdbAddressList.h"

#include "app/AppGlobals.h"
#include "platform/IniFile.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString UrlSection = u"IMDbUrl"_s;
const QString ChosenSection = u"DefaultIMDbURL"_s;
const QString ChosenKey = u"URL"_s;

// The site itself first, then other doors into the same site.
constexpr QStringView kBuiltInAddresses[] = {
    u"https://www.imdb.com",  u"https://m.imdb.com", u"https://imdb.com", u"http://www.imdb.com",
    u"https://akas.imdb.com", u"http://m.imdb.com",  u"http://imdb.com",
};

TIniFile ImdbFile(const QString& path) {
    return TIniFile(path, SystemAnsiCodePage());
}

} // namespace

QString ImdbAddressFilePath() {
    return AppPath() + u"IMDb.ini"_s;
}

void EnsureImdbAddressFile(const QString& path) {
    if (QFileInfo::exists(path))
        return;
    QStringList lines{u"["_s + UrlSection + u"]"_s};
    int number = 1;
    for (const QStringView url : kBuiltInAddresses)
        lines.append(u"%1=%2"_s.arg(number++, 2, 10, QChar(u'0')).arg(url));
    lines.append(QString());
    lines.append(u"["_s + ChosenSection + u"]"_s);
    // The second built-in address, the mobile site, is written as the chosen one.
    lines.append(ChosenKey + u"="_s + kBuiltInAddresses[1].toString());
    ImdbFile(path).WriteAllLines(lines);
}

TImdbAddresses ReadImdbAddresses(const QString& path) {
    const TIniFile ini = ImdbFile(path);
    TImdbAddresses addresses;
    for (const QString& key : ini.ReadSection(UrlSection)) {
        const QString url = ini.ReadString(UrlSection, key, QString());
        // Keys with an empty value are skipped, so urls can hold fewer entries than the section
        // has keys.
        if (!url.isEmpty())
            addresses.urls.append(url);
    }
    addresses.chosen = ini.ReadString(ChosenSection, ChosenKey, QString());
    return addresses;
}

int FastestAddress(const QList<qint64>& elapsedMs) {
    int best = -1;
    for (int i = 0; i < elapsedMs.size(); ++i)
        if (elapsedMs[i] >= 0 && (best < 0 || elapsedMs[i] < elapsedMs[best]))
            best = i;
    return best;
}
