#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What a folder of the user's disks holds, as the disk scan reads it: one
// listing per folder, from which the walk, the film test and the disc kind
// are all told, so a folder is read once however many questions are asked.

struct TFolderEntry {
    QString name;
    bool isFolder = false;  // a folder, or a link to one
    bool isSymLink = false; // a symbolic link (to a folder or a file)
    bool isHidden = false;  // a name starting with "." (and on Windows the hidden attribute)
};

struct TFolderListing {
    bool readable = false;
    QString error;               // why the folder could not be read
    QList<TFolderEntry> entries; // in name order (case-insensitive)
};

// The entries directly in the folder; "." and ".." are left out.
TFolderListing ListFolder(const QString& folder);

// A subfolder (names starting with "." ignored) named, in any case, "bdmv",
// "VIDEO_TS", "AUDIO_TS", "sample" or "!sample": the folder is a film of its
// own, and the walk does not enter it.
bool IsDiscContainer(const TFolderListing& listing);
bool IsDiscContainer(const QString& folder);

// The folder directly holds a disc structure ("BDMV" or "VIDEO_TS", any case)
// or a media file (IsVideoFile).
bool HoldsFilm(const TFolderListing& listing);
bool HoldsFilm(const QString& folder);

// How a film folder stores its film.
enum class TDiscKind { Files = 0, BluRay = 1, DiscImage = 2, Dvd = 3 };

// Told by the folder's direct subfolders: a name holding "BDMV" (any case)
// gives Blu-ray, one holding "VIDEO_TS" a DVD, the last such subfolder
// deciding; otherwise an ".iso" file directly in the folder gives a disc image.
TDiscKind DiscStructureKind(const TFolderListing& listing);
TDiscKind DiscStructureKind(const QString& folder);

// The media files directly in the folder, in name order, as full paths; with
// filterSample, files whose name holds "sample" (any case) are left out.
QStringList ListMediaFiles(const QString& folder, bool filterSample);

// The main stream of a disc structure below the folder (the whole tree): the
// largest ".vob" of a DVD, the largest ".m2ts", ".mts", ".mdf", ".nrg" or
// ".iso" of a Blu-ray or disc image; of equal sizes the first found. Empty
// when there is none or the kind is Files.
QString LargestDiscStream(const QString& folder, TDiscKind kind);

// The folder a disc's stream is stored under: the stream's folder cut before
// "VIDEO_TS" (DVD) or "BDMV/STREAM" (Blu-ray, disc image), either separator,
// found in any case; the path keeps its own case.
QString DiscSaveFolder(const QString& streamFile, TDiscKind kind);

// The size of every file below the folder, added up.
qint64 TreeSize(const QString& folder);
