#pragma once

#include <QString>

// The proxy password as the settings file keeps it. It is not written in
// clear text: "enc:" + base64 of the UTF-8 text XORed with a key built into the
// program. That is an obfuscation, not encryption: it keeps the password out of
// sight of someone glancing at the file, but anyone holding this program can
// undo it. Every reader of "Proxy"/"Password" goes through RevealProxyPassword.

// The stored form of a password; empty stays empty.
QString ConcealProxyPassword(const QString& password);
// The password a stored value holds. Files written before the obfuscation
// hold the password itself; such a value is given back as it is.
QString RevealProxyPassword(const QString& stored);
// True when the value is in the obfuscated form.
bool IsConcealedProxyPassword(const QString& stored);
