/*
 * Holds the options dialog's values between an INI settings file and the dialog. load reads every
 * kKeys option into a loaded copy and an edited copy. It does the same for the proxy password, the
 * players, the default player, the cover card lines, the film source order and the chosen IMDb
 * address. Setters change only the edited copy, and firstProblem checks it. save writes only what
 * differs from the loaded copy: the IMDb address file first, then options, players and cover
 * lines, stopping at the first error. Each step that succeeds copies its values into the loaded
 * copy, so a repeated save writes nothing.
 */
#include "online/OptionsModel.h"

#include "app/AppGlobals.h"
#include "app/ProxyPassword.h"
#include "db/Backup.h"
#include "online/FilmSourceSettings.h"
#include "online/ImdbAddressList.h"
#include "platform/IniFile.h"
#include "platform/PathUtils.h"

#include <QDir>
#include <QFileInfo>

#include <iterator>
#include <utility>

using namespace Qt::StringLiterals;
using TOption = TOptionsModel::TOption;

namespace {

// Chooses both where a row's default sits (number or text) and which INI read and write calls load
// and saveIni use.
enum class TKind { Number, Text };

// Where each option lives and what the program's readers take when its key is
// missing. The dialog shows those same defaults, so an untouched value never
// has to be written.
struct TKeyDef {
    TOption option;
    QStringView section;
    QStringView key;
    TKind kind;
    // Default for Number rows; Text rows carry 0 here, and it is never read for them.
    int number;
    // Default for Text rows; an empty view reads as an empty string.
    QStringView text;
};

// Short aliases keep each kKeys row on one line.
constexpr TKind N = TKind::Number;
constexpr TKind T = TKind::Text;

// Rows must follow TOption's order, because m_values and m_loaded are indexed by the enum's value.
// The static_assert below fails at compile time for any row out of place.
constexpr TKeyDef kKeys[] = {
    {TOption::SkinID, u"Options", u"SkinID", N, 0, {}},
    {TOption::FontID, u"Options", u"FontID", N, 1, {}},
    {TOption::CheckUpgrade, u"Options", u"CheckUpgrade", N, 1, {}},
    {TOption::PagesStatus, u"Pages", u"Status", N, 1, {}},
    {TOption::PageSize, u"Pages", u"PageSize", N, 100, {}},
    {TOption::RemoteAuto, u"Remote", u"Auto", N, 0, {}},
    {TOption::DisHistoryList, u"Options", u"DisHistoryList", N, 1, {}},
    {TOption::DBClickCoverView, u"Options", u"DBClick_CoverView", N, 0, {}},
    {TOption::DBClickGridView, u"Options", u"DBClick_GridView", N, 0, {}},
    {TOption::DBClickPageView, u"Options", u"DBClick_PageView", N, 0, {}},
    {TOption::DBClickArtistList, u"Options", u"DBClick_ArtistList", N, 0, {}},
    {TOption::PlayBluyByTMT, u"Options", u"PlayBluyByTMT", N, 0, {}},
    {TOption::TMTPath, u"Options", u"TMTPath", T, 0, {}},
    {TOption::TMTExe, u"Options", u"TMTExe", T, 0, u"uDTStart.exe"},
    {TOption::Copy, u"Options", u"Copy", N, 0, {}},
    {TOption::FastCopyExe, u"Options", u"FastCopyExe", T, 0, {}},
    {TOption::MoveByFastCopy, u"Options", u"MoveByFastCopy", N, 0, {}},
    // The film record's readers take 1 when the key is missing; the dialog
    // shows the same.
    {TOption::DefaultFilmSaveType, u"Options", u"DefaultFilmSaveType", N, 1, {}},
    {TOption::ActorsCount, u"DownLoadFilmInfo", u"ActorsCount", N, 8, {}},
    {TOption::FolderNameIsFilmTitle, u"DownLoadFilmInfo", u"FolderNameIsFilmTitle", N, 1, {}},
    {TOption::FilterSample, u"SearchHD", u"FilterSample", N, 1, {}},
    {TOption::TimeOut, u"DownLoadFilmInfo", u"TimeOut", N, 15, {}},
    {TOption::DownloadCount, u"DownLoadFilmInfo", u"DownloadCount", N, 2, {}},
    {TOption::DonotUpdateCover, u"DownLoadFilmInfo", u"DonotUpdateCover", N, 0, {}},
    {TOption::AutoIMDB, u"DownLoadFilmInfo", u"AutoIMDB", N, 1, {}},
    {TOption::DefaultFilmTitle, u"DownLoadFilmInfo", u"DefaultFilmTitle", N, 0, {}},
    {TOption::Boxoffice, u"DownLoadFilmInfo", u"Boxoffice", N, 1, {}},
    {TOption::BoxofficeCancel, u"DownLoadFilmInfo", u"BoxofficeCancel", N, 0, {}},
    {TOption::BoxofficeSec, u"DownLoadFilmInfo", u"BoxofficeSec", N, 15, {}},
    {TOption::BoxofficeBeep, u"DownLoadFilmInfo", u"BoxofficeBeep", N, 0, {}},
    // Missing: the backup goes to the program's own backup folder (see load()).
    {TOption::BackupPath, u"Backup", u"Path", T, 0, {}},
    {TOption::AutoBackup, u"Backup", u"AutoBackup", N, 1, {}},
    // The backup keeps 5 copies when the key is missing.
    {TOption::FileCount, u"Backup", u"FileCount", N, 5, {}},
    {TOption::AutoCreateBackupFolder, u"Backup", u"AutoCreateBackupFolder", N, 1, {}},
    {TOption::UseProxy, u"Proxy", u"UseProxy", N, 0, {}},
    {TOption::ProxyServer, u"Proxy", u"ServerName", T, 0, {}},
    {TOption::ProxyPort, u"Proxy", u"Port", T, 0, {}},
    {TOption::ProxyUser, u"Proxy", u"UserName", T, 0, {}},
    {TOption::TmdbApiKey, u"TMDb", u"APIKey", T, 0, {}},
    {TOption::DatasetsFolder, u"IMDbDatasets", u"Folder", T, 0, {}},
};
// load appends one value per row, so m_values and m_loaded hold exactly this many entries, and
// saveIni loops over the same count.
constexpr qsizetype kKeyCount = std::size(kKeys);

const TKeyDef& Def(TOption option) {
    return kKeys[static_cast<qsizetype>(option)];
}

// Evaluated at compile time; returns false at the first row whose option value differs from its
// position, for example two swapped rows.
constexpr bool KeysFollowTheEnum() {
    for (qsizetype i = 0; i < kKeyCount; ++i)
        if (static_cast<qsizetype>(kKeys[i].option) != i)
            return false;
    return true;
}
static_assert(KeysFollowTheEnum(), "kKeys must list the options in their enum order");

const QString ProxySection = u"Proxy"_s;
const QString PasswordKey = u"Password"_s;
const QString NamesSection = u"PlayersName"_s;
const QString PathsSection = u"PlayersPath"_s;
const QString DefaultPlayerSection = u"DefaultPlayer"_s;
const QString DefaultPlayerKey = u"PlayerID"_s;
const QString CoverSection = u"CoverViewItem"_s;
const QString SourcesSection = u"FilmSources"_s;
const QString OrderKey = u"Order"_s;

struct TCoverLine {
    QStringView key;
    QStringView caption;
};
// Every line the cover card can show, with the caption the dialog lists it under. ReadCoverItems
// matches the file's keys to these rows ignoring case, and appends missing rows in this order.
constexpr TCoverLine kCoverLines[] = {
    {u"Title", u"片名"},
    {u"YearAndSortNO", u"年份和序号"},
    {u"dis_genre", u"影片类型"},
    {u"ratingpic", u"IMDB评分（图片）"},
    {u"rating", u"IMDB评分（数字）"},
    {u"Media", u"媒体类型"},
    {u"RELEASEDATE", u"上映日期"},
    {u"COUNTRY", u"地区"},
    {u"FILMVERSION", u"影片版本"},
    {u"BOXOFFICE", u"票房"},
    {u"MPAA", u"MPAA分级"},
    {u"HK", u"香港分级"},
    {u"DIS_DIRECTOR", u"导演"},
    {u"DIS_PERSONATOR", u"主演"},
    {u"DIS_SUBTITLES", u"字幕"},
    {u"CAPACITY", u"容量"},
    {u"ARCHIVE", u"归档"},
    {u"SAVEMODENAME", u"收藏方式"},
    {u"HDNAME", u"硬盘卷标"},
    {u"Number", u"收藏编号"},
};

// All reads and writes of the settings file come through here, so they share the code page
// SystemAnsiCodePage returns.
TIniFile SettingsIni(const QString& path) {
    return TIniFile(path, SystemAnsiCodePage());
}

// The card's lines in the order the file stores them, then those it lacks.
QList<TOptionsModel::TCoverItem> ReadCoverItems(const TIniFile& ini) {
    QList<TOptionsModel::TCoverItem> items;
    // Returns the table row for a key, so items keep the table's spelling; keys not in the table
    // give null and are dropped.
    const auto known = [](const QString& key) -> const TCoverLine* {
        for (const auto& line : kCoverLines)
            if (line.key.compare(key, Qt::CaseInsensitive) == 0)
                return &line;
        return nullptr;
    };
    // Case-insensitive, so a file holding both "Title" and "TITLE" yields one item, the first one
    // read.
    const auto listed = [&items](QStringView key) {
        for (const auto& item : items)
            if (key.compare(item.key, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    // Example: a file listing BOXOFFICE=1 then Title=0 gives BOXOFFICE shown, then Title hidden,
    // then the other 18 lines hidden. A line is shown only when its value is exactly 1.
    for (const QString& key : ini.ReadSection(CoverSection))
        if (const TCoverLine* line = known(key); line && !listed(line->key))
            items.append({line->key.toString(), line->caption.toString(),
                          ini.ReadInteger(CoverSection, key, 0) == 1});
    // Lines the file lacks come last, in table order, and hidden.
    for (const auto& line : kCoverLines)
        if (!listed(line.key))
            items.append({line.key.toString(), line.caption.toString(), false});
    return items;
}

QList<TOptionsModel::TPlayer> ReadPlayerList(const TIniFile& ini) {
    QList<TOptionsModel::TPlayer> players;
    // Each key of the names section is a player's ID; the path is read under the same ID in the
    // paths section and is empty when that key is missing.
    for (const QString& id : ini.ReadSection(NamesSection))
        players.append({ini.ReadString(NamesSection, id, QString()),
                        ini.ReadString(PathsSection, id, QString())});
    return players;
}

// Collects the first failure of a run of writes.
class TWrites {
public:
    explicit TWrites(TIniFile& ini)
        : m_ini(ini) {}
    // Keeps only the first failure, so later failed writes cannot replace its message. When the
    // INI file reports no LastError, a fixed message stands in.
    void operator()(bool written) {
        if (!written && m_error.isEmpty())
            m_error = m_ini.LastError().isEmpty() ? u"无法写入设置文件。"_s : m_ini.LastError();
    }
    const QString& error() const { return m_error; }

private:
    TIniFile& m_ini;
    QString m_error;
};

} // namespace

TOptionsModel::TOptionsModel(QString settingsPath, QString imdbAddressPath)
    : m_settingsPath(std::move(settingsPath))
    , m_imdbPath(std::move(imdbAddressPath)) {
    load();
}

void TOptionsModel::load() {
    const TIniFile ini = SettingsIni(m_settingsPath);
    // Cleared first so that calling load again rebuilds the list instead of growing it.
    m_loaded.clear();
    for (const TKeyDef& def : kKeys) {
        const QString section = def.section.toString();
        const QString key = def.key.toString();
        TValue value;
        if (def.kind == TKind::Number)
            value.number = ini.ReadInteger(section, key, def.number);
        else
            value.text = ini.ReadString(section, key, def.text.toString());
        m_loaded.append(value);
    }
    // The default backup folder goes into m_loaded as well as m_values. saveIni therefore writes
    // Backup/Path only once the user changes it.
    if (!ini.ValueExists(u"Backup"_s, u"Path"_s))
        m_loaded[static_cast<qsizetype>(TOption::BackupPath)].text =
            QDir::toNativeSeparators(DefaultBackupFolder(AppPath()));
    m_values = m_loaded;

    // The stored form is kept beside the revealed one so that saveIni can tell whether the file
    // still holds the password in clear text.
    m_storedPassword = ini.ReadString(ProxySection, PasswordKey, QString());
    m_loadedPassword = m_password = RevealProxyPassword(m_storedPassword);
    m_loadedPlayers = m_players = ReadPlayerList(ini);
    // -1 when the file names no default player.
    m_loadedDefaultPlayer = m_defaultPlayer =
        ini.ReadInteger(DefaultPlayerSection, DefaultPlayerKey, -1);
    m_loadedCoverItems = m_coverItems = ReadCoverItems(ini);
    m_loadedSourceOrder = m_sourceOrder = NormalisedFilmSourceOrder(
        ini.ReadString(SourcesSection, OrderKey, QString()).split(u',', Qt::SkipEmptyParts));

    // The IMDb address list comes from its own file. Only the chosen address is saved back; the
    // list itself is never written here.
    const TImdbAddresses imdb = ReadImdbAddresses(m_imdbPath);
    m_imdbAddresses = imdb.urls;
    m_loadedImdbAddress = m_imdbAddress = imdb.chosen;
}

int TOptionsModel::value(TOption option) const {
    return m_values[static_cast<qsizetype>(option)].number;
}

QString TOptionsModel::text(TOption option) const {
    return m_values[static_cast<qsizetype>(option)].text;
}

void TOptionsModel::setValue(TOption option, int value) {
    m_values[static_cast<qsizetype>(option)].number = value;
}

// Writes only when the on state changes, so a stored number that isOn already treats as on keeps
// its value and saveIni does not write it.
void TOptionsModel::setOn(TOption option, bool on) {
    if (isOn(option) != on)
        setValue(option, on ? 1 : 0);
}

void TOptionsModel::setText(TOption option, const QString& text) {
    // Stored trimmed; firstProblem still trims, because loaded texts are kept as the file gave
    // them.
    m_values[static_cast<qsizetype>(option)].text = text.trimmed();
}

void TOptionsModel::setSourceOrder(const QStringList& ids) {
    // Normalised on entry, as at load, so saveIni compares the two orders in the same form.
    m_sourceOrder = NormalisedFilmSourceOrder(ids);
}

std::optional<TOptionsModel::TProblem> TOptionsModel::firstProblem() const {
    // Checks run in a fixed order, and only the first failure is returned, with the page the
    // dialog should show. Example: TimeOut 0 together with an empty IMDb address reports only
    // TimeOut, on page 2.
    const auto problem = [](TCheck check, int page, const char16_t* message) {
        return std::optional<TProblem>(TProblem{check, page, QString::fromUtf16(message)});
    };
    if (value(TOption::ActorsCount) < 0)
        return problem(TCheck::ActorsCount, 2, u"下载的演员人数不能为负！  ");
    if (value(TOption::TimeOut) <= 0)
        return problem(TCheck::TimeOut, 2, u"下载超时设置必须大于零，请检查！  ");
    if (m_imdbAddress.isEmpty())
        return problem(TCheck::ImdbAddress, 2, u"请选择IMDB链接！  ");
    if (isOn(TOption::AutoBackup) && text(TOption::BackupPath).trimmed().isEmpty())
        return problem(TCheck::BackupPath, 3, u"备份路径不能为空！  ");
    if (isOn(TOption::PagesStatus) && value(TOption::PageSize) <= 0)
        return problem(TCheck::PageSize, 0, u"每页数据量不能小等于零！  ");
    if (isOn(TOption::PlayBluyByTMT) && text(TOption::TMTPath).trimmed().isEmpty())
        return problem(TCheck::TmtFolder, 1, u"请选择TMT的安装目录！  ");
    // Copy is compared with exactly 1 instead of going through isOn.
    if (value(TOption::Copy) == 1 && text(TOption::FastCopyExe).trimmed().isEmpty())
        return problem(TCheck::FastCopyExe, 1, u"请选择FastCopy主程序的安装路径！  ");
    // The wait is tested only when BoxofficeCancel is on, and only against 0.
    if (isOn(TOption::BoxofficeCancel) && value(TOption::BoxofficeSec) == 0)
        return problem(TCheck::BoxofficeSec, 2, u"请设置忽略下载票房等待秒数！  ");
    return std::nullopt;
}

QString TOptionsModel::save() {
    // The IMDb address file is written first. If that fails, save returns before the settings file
    // is opened.
    if (m_imdbAddress != m_loadedImdbAddress) {
        TIniFile imdb(m_imdbPath, SystemAnsiCodePage());
        if (!imdb.WriteString(u"DefaultIMDbURL"_s, u"URL"_s, m_imdbAddress))
            return imdb.LastError();
        m_loadedImdbAddress = m_imdbAddress;
    }
    // Steps run in this order, and the first non-empty error ends the save. Earlier steps stay
    // written with their loaded copies updated, so a retry writes only what is left.
    for (const auto& step :
         {&TOptionsModel::saveIni, &TOptionsModel::savePlayers, &TOptionsModel::saveCoverItems}) {
        const QString error = (this->*step)();
        if (!error.isEmpty())
            return error;
    }
    return {};
}

QString TOptionsModel::saveIni() {
    TIniFile ini = SettingsIni(m_settingsPath);
    TWrites write(ini);
    for (qsizetype i = 0; i < kKeyCount; ++i) {
        // The whole TValue is compared, number and text, so untouched options and unchanged
        // defaults never reach the file.
        if (m_values[i] == m_loaded[i])
            continue;
        const QString section = kKeys[i].section.toString();
        const QString key = kKeys[i].key.toString();
        if (kKeys[i].kind == TKind::Number)
            write(ini.WriteInteger(section, key, m_values[i].number));
        else
            write(ini.WriteString(section, key, m_values[i].text));
    }
    // A password read in clear text is written obfuscated at the first save.
    const bool clearInFile =
        !m_storedPassword.isEmpty() && !IsConcealedProxyPassword(m_storedPassword);
    // Example: the file holds a clear password and nothing changed. clearInFile is still true, so
    // the concealed form is written now; after the next load the test is false and the write is
    // skipped.
    if (m_password != m_loadedPassword || clearInFile)
        write(ini.WriteString(ProxySection, PasswordKey, ConcealProxyPassword(m_password)));
    if (m_sourceOrder != m_loadedSourceOrder)
        write(ini.WriteString(SourcesSection, OrderKey, m_sourceOrder.join(u',')));
    // Loaded copies move forward only when every write succeeded, so after a failure the next save
    // tries the same writes again.
    if (write.error().isEmpty()) {
        m_loaded = m_values;
        // m_storedPassword takes the concealed form, so clearInFile stays false for later saves in
        // this session.
        m_storedPassword = ConcealProxyPassword(m_password);
        m_loadedPassword = m_password;
        m_loadedSourceOrder = m_sourceOrder;
    }
    return write.error();
}

QString TOptionsModel::savePlayers() {
    TIniFile ini = SettingsIni(m_settingsPath);
    TWrites write(ini);
    // Any difference rewrites the whole list. Both sections are erased and refilled under keys 0,
    // 1, 2…, so players are renumbered from 0 in list order.
    if (m_players != m_loadedPlayers) {
        write(ini.EraseSection(NamesSection));
        write(ini.EraseSection(PathsSection));
        for (qsizetype i = 0; i < m_players.size(); ++i) {
            write(ini.WriteString(NamesSection, QString::number(i), m_players[i].name));
            write(ini.WriteString(PathsSection, QString::number(i), m_players[i].path));
        }
    }
    // Written as text with WriteString, while load reads it back with ReadInteger.
    if (m_defaultPlayer != m_loadedDefaultPlayer)
        write(ini.WriteString(DefaultPlayerSection, DefaultPlayerKey,
                              QString::number(m_defaultPlayer)));
    if (write.error().isEmpty()) {
        m_loadedPlayers = m_players;
        m_loadedDefaultPlayer = m_defaultPlayer;
    }
    return write.error();
}

QString TOptionsModel::saveCoverItems() {
    // Unchanged lines return before the file is even opened.
    if (m_coverItems == m_loadedCoverItems)
        return {};
    TIniFile ini = SettingsIni(m_settingsPath);
    TWrites write(ini);
    // Erasing and rewriting in list order makes the file's key order carry the card's order, which
    // ReadCoverItems reads back.
    write(ini.EraseSection(CoverSection));
    for (const TCoverItem& item : m_coverItems)
        write(ini.WriteBool(CoverSection, item.key, item.shown));
    if (write.error().isEmpty())
        m_loadedCoverItems = m_coverItems;
    return write.error();
}

// Returns the first of three start programs that exists in the folder, checked in the order
// listed, or an empty string when none exists. The folder's separators are turned into slashes
// before the name is joined.
QString TOptionsModel::TmtStartProgram(const QString& folder) {
    for (const char* name : {"uDTStart.exe", "uLaunchTMT5.exe", "uLaunchTMT6.exe"})
        if (QFileInfo::exists(JoinPath(ToSlashSeparators(folder), QLatin1String(name))))
            return QLatin1String(name);
    return {};
}
