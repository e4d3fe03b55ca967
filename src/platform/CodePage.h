#pragma once

#include <QByteArray>
#include <QString>

// Conversions between Unicode text and the Windows code pages the catalogue
// deals with: 936 (GBK), 54936 (GB18030), 65001 (UTF-8), 1252 and the other
// single-byte pages iconv knows as "CPnnnn". Characters a code page cannot hold
// become "?", as the Windows conversion functions do with their default character.

QByteArray WideToCodePage(const QString& text, int codePage);
QString CodePageToWide(const QByteArray& bytes, int codePage);

// The code page that plays the role of the Windows ANSI code page here: the
// YINGXIA_ANSI_CODEPAGE environment variable when set, else 936, the page of the
// Chinese systems the catalogue's stored texts and pinyin keys were made for.
int DetectSystemAnsiCodePage();

// True when iconv knows the code page.
bool IsCodePageSupported(int codePage);
