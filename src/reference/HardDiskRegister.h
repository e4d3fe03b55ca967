#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class TDatabase;

// A registered hard disk. Its name is the volume label the add windows and
// the disk scan match drives by. IDs of 0 mean "none chosen".
struct THardDisk {
    int id = 0;
    QString name;
    int brandId = 0;
    int capacityId = 0;
    int interfaceId = 0;
    QDate purchaseDate; // invalid: none
    QString price;      // typed; empty, 0 or less: none
    QString vendors;
    QString model; // HDTYPE
    QString warranty;
    QString sn;
    QString pn;
    QString remarks;
    int sortNo = 0;
};

// A disk as the register's grid shows it (V_HARDDISK).
struct THardDiskRow {
    THardDisk disk;
    QString brand;
    QString capacity;
    QString unit;
    QString interfaceType;
    QString homePage;
};

// The three figures of the register's status bar.
struct THardDiskTotals {
    int count = 0;
    double gigabytes = 0;
    double spent = 0;
    QStringList panels() const; // "硬盘数量：3个", "总容量：1500GB", "总花费：￥420.00"
};

// The register of the collector's hard disks: read, add, edit, delete and
// order, each committed at once; rules refuse with TRefusal, nothing written.
class THardDiskRegister {
public:
    explicit THardDiskRegister(TDatabase& database)
        : m_db(database) {}

    QList<THardDiskRow> rows();
    std::optional<THardDiskRow> row(int id);
    THardDiskTotals totals();

    // The choices of the dialog's lists: ID and text ("500GB" for capacities).
    QList<std::pair<int, QString>> brands();
    QList<std::pair<int, QString>> capacities();
    QList<std::pair<int, QString>> interfaces();

    // Adds (disk.id 0) or edits a disk; gives its ID.
    int save(const THardDisk& disk);
    // A disk that copies are kept on is not deleted: the refusal says how many.
    void remove(int id);
    int filmsOnDisk(int id);
    void move(int id, bool up);
    void moveTo(int id, int position);

private:
    QList<std::pair<int, QString>> idTexts(const QString& sql);

    TDatabase& m_db;
};

// The brand's home page as an address a browser may open: http and https
// only (a bare "www.…" is taken as http); empty for anything else.
QString BrandHomePageUrl(const QString& homePage);
