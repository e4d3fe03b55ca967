#pragma once

#include <QString>

class TDatabase;

// The catalogue's login settings in SYSCFG: the login mode (888) and the login
// password (999).
//
// Modes: 0 no login dialog; 1 password required; 2 password required, or entry
// without one in browse-only mode. The password is kept as a salted PBKDF2 hash,
// "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>", never as clear text.
// Catalogues of older releases hold the clear text; it is still accepted and is
// replaced by its hash at the first successful login.

// SYSCFG 888 as an integer; a missing row or anything that is not an integer is 0.
int ReadLoginMode(TDatabase& database);

// True when the typed password, without surrounding blanks, is the stored one
// (case-sensitive). An empty stored password accepts an empty or all-blank entry.
bool CheckLoginPassword(TDatabase& database, const QString& typed);

// Turns the login on: mode 2 when entry without a password is allowed, else 1,
// and the hash of the password without surrounding blanks. Committed.
void SetLoginPassword(TDatabase& database, const QString& password, bool allowBrowse);

// Turns the login off: mode 0 and no password. Committed.
void ClearLoginPassword(TDatabase& database);
