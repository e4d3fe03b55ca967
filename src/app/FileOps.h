#pragma once

#include <QString>
#include <QStringList>

// File operations shared by the add windows, the disk scan, the poster store and
// the online search. Paths are read with either separator; the paths returned use
// the platform's separator.

// Only plain files are read by the two functions below: a pipe, a device or a
// folder gives an empty result and *error says so, at once (a pipe would block
// the reader, /dev/zero would never end).

// Upper-case hexadecimal MD5 of the file's bytes; empty when it cannot be read,
// and *error (when given) then says why.
QString MD5OfFile(const QString& path, QString* error = nullptr);

// The fingerprint by which the catalogue service knows a media file: the 4096
// bytes at 4, 8, 12 and 16 MiB, written as upper-case hexadecimal, and the
// upper-case MD5 of that text. A file shorter than 16 MiB + 4096 bytes has none:
// the result is empty and *error stays empty. A file that cannot be opened or
// read also gives an empty result, and *error (when given) says why. The file is
// opened for reading only, so read-only files and media have fingerprints too.
QString MediaFingerprint(const QString& path, QString* error = nullptr);

// The size a file must have for MediaFingerprint.
constexpr qint64 MediaFingerprintMinimumSize = 16 * 1024 * 1024 + 4096;

// Every file below the folder (recursively) whose extension (".jpg") equals ext
// case-insensitively, or every file when ext is ".*". Folders are visited in
// name order, files and subfolders interleaved. A missing folder gives an empty
// list. Symbolic links to folders are not followed.
QStringList ListFilesRecursive(const QString& folder, const QString& ext);

// A ".nfo" file directly in the folder (the last by name); empty when none.
QString FindNfoFile(const QString& folder);

// The text of an NFO file: a byte-order mark decides, then valid UTF-8; any
// other bytes are read as GB18030 (the code page such files come in here).
QString DecodeNfoText(const QByteArray& bytes);
// The decoded text of an NFO file; empty when it cannot be read.
QString ReadNfoText(const QString& nfoFile);

// The IMDb number written in the folder's .nfo file: the 7 characters after
// imdbHost + "/title/tt", trimmed, when they are all digits; else empty.
QString ReadIMDbIDFromNfo(const QString& folder,
                          const QString& imdbHost = QStringLiteral("imdb.com"));
