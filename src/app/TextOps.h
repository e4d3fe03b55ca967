#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

// Small text operations shared by the whole program. None touches the catalogue
// or the file system.

// Every "'" doubled, so the text can stand between quotes in SQL.
QString QuoteSQL(const QString& text);

// The text without < > / \ | : " * ? (usable as a file name).
QString StripFileNameChars(const QString& text);

// The part after the last "/"; the whole text when there is none.
QString TextAfterLastSlash(const QString& text);

// The 7-digit IMDb number of an address holding "/title/tt": up to the next "/",
// or the first 7 characters when no "/" follows, left-padded with "0" to 7.
// Empty when the address holds no "/title/tt" or nothing follows it.
QString ExtractIMDbIDFromURL(const QString& text);

// Dotted versions compared part by part as integers, the shorter one padded with
// zeros: 1 when a is greater, -1 when smaller, 0 when equal.
int CompareVersions(const QString& a, const QString& b);

// The trimmed text is non-empty and made only of "0" to "9".
bool IsAllDigits(const QString& text);

QString JoinStrings(const QStringList& list, const QString& separator);

// Index of the last item equal to text, -1 when none.
int IndexOfText(const QStringList& list, const QString& text);

// "512 KB", "700.5 MB", "4.37 GB", "1 TB": the number rounded to 2 decimals.
QString FormatByteSize(qint64 bytes);

// "3/7/2010" (month/day/year) -> "2010-03-07". A text without "/" is returned
// unchanged, and so is one that is not made of three parts.
QString SlashDateToDash(const QString& text);

// The whole content (read from the start) decoded as GB18030, its lines joined
// with CR LF and ending with CR LF; empty for empty content.
QString DecodeGB18030Text(QIODevice& stream);
QString DecodeGB18030Text(const QByteArray& bytes);

// Upper-case hexadecimal MD5 of the text as ASCII (a character outside ASCII
// counts as "?"), and of the text in code page 936.
QString MD5OfText(const QString& text);
QString MD5OfTextGBK(const QString& text);

// The film title a folder or file name carries under a naming rule:
// 0 the name itself; 1 the part between the first "[" and the following "]";
// 2 the same with "【" and "】"; 3 the part after the last "_" (the whole name
// when that is empty); any other rule gives an empty title. When the brackets of
// rules 1 and 2 are missing the name is kept.
QString ExtractTitleFromFolderName(int rule, const QString& text);

// True when the file's extension is one of the media extensions the disk scans
// collect (".mkv", ".avi", ".iso", ...), compared case-insensitively.
bool IsVideoFile(const QString& path);
