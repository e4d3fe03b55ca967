#pragma once

#include "db/ConnectParams.h"

#include <QString>
#include <QStringList>

#include <functional>

// The one-time conversion of an old catalogue's texts from GB2312/GBK bytes to
// UTF-8, for a catalogue at the column set of version 1.7.0.31 or later whose
// SYSCFG row 268 (the Unicode mark) is missing.
//
// The catalogue file itself is only ever replaced whole:
//   1. a backup copy "<stem>_GB2312_NN<ext>" (first free NN from 01) is written
//      beside it and checked (it opens and holds as many films);
//   2. the work is done on the working copy "<stem>_Unicode<ext>" beside it:
//      the dependent views are dropped, each table's text columns are widened
//      where needed and converted row by row (one transaction per table), the
//      views are made again and the mark is written;
//   3. the working copy is renamed over the catalogue file.
// A failure before the rename leaves the catalogue as it was, removes the
// working copy and also the backup this attempt made (it equals the untouched
// catalogue), so repeated failing attempts do not pile up copies.
//
// Texts are decoded as GB18030 (see GbText.h); NULL stays NULL, quotes and
// line breaks stay as they are. A column whose converted texts would no longer
// fit (Chinese takes three bytes in UTF-8, two in GBK) is widened first.
class TGbConversion {
public:
    struct TProgress {
        int table = 0; // 1-based
        int tables = 0;
        QString tableName;
        qint64 row = 0;
        qint64 rows = 0;
    };
    using TProgressFn = std::function<void(const TProgress&)>;
    // Called before each table is converted, with its name; an exception
    // thrown there fails the conversion (for tests of the orderly end).
    using TTableHook = std::function<void(const QString& table)>;

    // params: the account of the catalogue; the connection character set is
    // not used (texts are read and written as bytes).
    TGbConversion(QString cataloguePath, TConnectParams params);

    void setProgress(TProgressFn progress) { m_progress = std::move(progress); }
    void setTableHook(TTableHook hook) { m_hook = std::move(hook); }

    // The first free backup name and the working copy's name for a catalogue.
    static QString BackupPath(const QString& cataloguePath);
    static QString WorkingCopyPath(const QString& cataloguePath);
    // The tables converted, in their order.
    static QStringList TableNames();

    // Converts. The catalogue must not be attached by anyone. Throws TDbError
    // with a message for the user (the engine's text in it); the catalogue
    // file is then as it was.
    void run();

    // After run(): the backup written, and the columns widened beyond the
    // widths of the current format ("TABLE.COLUMN → n").
    const QString& backupPath() const { return m_backupPath; }
    const QStringList& widened() const { return m_widened; }

private:
    void makeBackup();
    void convertWorkingCopy(const QString& workingCopy);

    QString m_path;
    TConnectParams m_params;
    TProgressFn m_progress;
    TTableHook m_hook;
    QString m_backupPath;
    QStringList m_widened;
};
