#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The preferences the options and proxy dialogs edit, read from the settings
// file (and "IMDb.ini"), changed in memory and written only by save(). Save
// writes just the keys whose value differs from what was read, so saving an
// untouched model leaves both files exactly as they were, and a key that was
// missing stays missing unless the user changes its value: the defaults are
// the ones the rest of the program reads with.
class TOptionsModel {
public:
    // The single-valued settings. Flags hold 1 or 0 (any non-zero value reads
    // as on and is kept as it was until switched).
    enum class TOption {
        // 常规
        SkinID,
        FontID,
        CheckUpgrade,
        PagesStatus, // flag
        PageSize,
        RemoteAuto,     // flag
        DisHistoryList, // flag
        // 操作与播放
        DBClickCoverView,
        DBClickGridView,
        DBClickPageView,
        DBClickArtistList,
        PlayBluyByTMT,  // flag
        TMTPath,        // text
        TMTExe,         // text
        Copy,           // 0 system, 1 FastCopy
        FastCopyExe,    // text
        MoveByFastCopy, // flag
        // 影片资料
        DefaultFilmSaveType,
        ActorsCount,
        FolderNameIsFilmTitle, // flag
        FilterSample,          // flag
        TimeOut,
        DownloadCount,    // written as text
        DonotUpdateCover, // flag
        AutoIMDB,         // flag
        DefaultFilmTitle, // flag
        Boxoffice,        // flag
        BoxofficeCancel,  // flag
        BoxofficeSec,
        BoxofficeBeep, // flag
        // 备份
        BackupPath, // text
        AutoBackup, // flag
        FileCount,
        AutoCreateBackupFolder, // flag
        // 代理服务器 (the password has its own accessors)
        UseProxy,    // flag
        ProxyServer, // text
        ProxyPort,   // text
        ProxyUser,   // text
        // 在线资料来源
        TmdbApiKey,     // text
        DatasetsFolder, // text
    };

    struct TPlayer {
        QString name;
        QString path;
        bool operator==(const TPlayer&) const = default;
    };

    // One line of a cover card: the settings key and its caption.
    struct TCoverItem {
        QString key;
        QString caption;
        bool shown = false;
        bool operator==(const TCoverItem&) const = default;
    };

    // A reason save must not go on, with the page (0 常规 … 4 封面视图) and the
    // control the user has to correct.
    enum class TCheck {
        ActorsCount,
        TimeOut,
        ImdbAddress,
        BackupPath,
        PageSize,
        TmtFolder,
        FastCopyExe,
        BoxofficeSec
    };
    struct TProblem {
        TCheck check;
        int page;
        QString message;
    };

    TOptionsModel(QString settingsPath, QString imdbAddressPath);

    // Reads everything again; unsaved changes are dropped.
    void load();

    int value(TOption option) const;
    bool isOn(TOption option) const { return value(option) != 0; }
    QString text(TOption option) const;
    void setValue(TOption option, int value);
    // Keeps a non-zero value other than 1 while the flag stays on.
    void setOn(TOption option, bool on);
    void setText(TOption option, const QString& text);

    QString proxyPassword() const { return m_password; }
    void setProxyPassword(const QString& password) { m_password = password; }

    const QList<TPlayer>& players() const { return m_players; }
    void setPlayers(const QList<TPlayer>& players) { m_players = players; }
    int defaultPlayer() const { return m_defaultPlayer; } // index, -1 none
    void setDefaultPlayer(int index) { m_defaultPlayer = index; }

    // In the order of the card: the stored order first, then the lines the
    // file does not name, unchecked.
    const QList<TCoverItem>& coverItems() const { return m_coverItems; }
    void setCoverItems(const QList<TCoverItem>& items) { m_coverItems = items; }

    const QStringList& imdbAddresses() const { return m_imdbAddresses; }
    QString imdbAddress() const { return m_imdbAddress; }
    void setImdbAddress(const QString& address) { m_imdbAddress = address; }

    const QStringList& sourceOrder() const { return m_sourceOrder; }
    void setSourceOrder(const QStringList& ids);

    // The first reason the values cannot be saved, in the order the dialog
    // checks them; none when they can.
    std::optional<TProblem> firstProblem() const;

    // Writes what changed. A proxy password still stored in clear text is
    // written in its obfuscated form even when unchanged. Empty on success,
    // else why a file could not be written (the keys before it are written).
    QString save();

    // The program that starts the TMT player in its folder: the first of
    // "uDTStart.exe", "uLaunchTMT5.exe", "uLaunchTMT6.exe" that exists; empty
    // when none does.
    static QString TmtStartProgram(const QString& folder);

private:
    struct TValue {
        int number = 0;
        QString text;
        bool operator==(const TValue&) const = default;
    };

    QString saveIni();
    QString savePlayers();
    QString saveCoverItems();

    QString m_settingsPath;
    QString m_imdbPath;

    QList<TValue> m_loaded;
    QList<TValue> m_values;
    QString m_storedPassword;
    QString m_loadedPassword;
    QString m_password;
    QList<TPlayer> m_loadedPlayers;
    QList<TPlayer> m_players;
    int m_loadedDefaultPlayer = -1;
    int m_defaultPlayer = -1;
    QList<TCoverItem> m_loadedCoverItems;
    QList<TCoverItem> m_coverItems;
    QStringList m_imdbAddresses;
    QString m_loadedImdbAddress;
    QString m_imdbAddress;
    QStringList m_loadedSourceOrder;
    QStringList m_sourceOrder;
};
