#pragma once

#include <QString>
#include <QStringList>

// One INI file in the Windows private-profile format (vovo.cfg, IMDb.ini, the
// grid-layout files). Every read sees the file as it is on the disk now (a
// parsed file is reused only while its inode, size and times are unchanged)
// and every write reads it, changes it and replaces it through the one file
// writer (temporary file, flush, rename), so several TIniFile objects (or
// threads) on one path always see the current content.
//
// Behaves as the Windows profile functions do:
// - section and key names are case-insensitive; the first spelling found is kept;
// - values are trimmed and lose one pair of surrounding double or single quotes;
// - lines starting with ';', blank lines and unknown lines are kept as they are;
// - the order of sections and keys is kept; a new key goes to the end of its
//   section, a new section to the end of the file.
// Where a section name occurs twice the two are read as one section.
//
// Encoding: text in the ANSI code page given at construction, except a file
// with a UTF-8 or UTF-16 BOM, or one that is valid UTF-8 (so files written by
// hand on Linux work; under a Chinese ANSI page, valid UTF-8 made only of
// two-byte sequences that is also valid ANSI text stays ANSI, since GBK text
// often looks like that). A write keeps the file's encoding and line ends
// (new files: ANSI code page, CR LF), unless the result would not read back as
// written (a character the ANSI page lacks): then the file becomes UTF-8 with BOM.
class TIniFile {
public:
    explicit TIniFile(QString fileName);
    TIniFile(QString fileName, int ansiCodePage);

    const QString& FileName() const { return m_fileName; }

    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue) const;
    // The integer at the start of the value ("12px" gives 12); the default when
    // the key is missing or the value does not start with a number.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    // True for a non-zero integer.
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
    double ReadFloat(const QString& section, const QString& key, double defaultValue) const;

    // Writes return false when the file could not be written (LastError says
    // why). A value with
    // blanks or quotes at its ends is stored in quotes so that it reads back
    // unchanged; line breaks in a value are stored as blanks.
    bool WriteString(const QString& section, const QString& key, const QString& value);
    bool WriteInteger(const QString& section, const QString& key, int value);
    bool WriteBool(const QString& section, const QString& key, bool value);
    bool WriteFloat(const QString& section, const QString& key, double value);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    // Key names of a section in file order.
    QStringList ReadSection(const QString& section) const;
    // Section names in file order.
    QStringList ReadSections() const;

    bool EraseSection(const QString& section);
    bool DeleteKey(const QString& section, const QString& key);

    // Replaces the whole file with these lines, written as a new file is.
    bool WriteAllLines(const QStringList& lines);

    // Why the file is not read: it exists but is not a plain readable file (a
    // pipe, a device, a folder, no permission) or is larger than MaxFileSize.
    // Empty when it is read; a missing file reads as empty. Reads of a refused
    // file give their defaults at once, and writes to it fail and leave it as
    // it is: the user's file is never replaced by one the program guessed.
    QString ReadProblem() const;
    // Why the last write, erase or delete failed; empty after one that succeeded.
    const QString& LastError() const { return m_lastError; }

    // No settings or layout file comes near this; a larger one is not one of them.
    static constexpr qint64 MaxFileSize = 4 * 1024 * 1024;

private:
    bool Done(const QString& error);

    QString m_fileName;
    int m_ansiCodePage;
    QString m_lastError;
};
