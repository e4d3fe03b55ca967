#pragma once

#include <QString>

class TDatabase;

// The catalogue's own settings table SYSCFG: one text per numeric key.
// Keys in use: 1 schema version; 2 to 20 settings of older releases; 268 the
// catalogue holds Unicode text; 696 and 697 last download of the box-office and
// Top 250 charts; 698 version of the imported awards data; 888 login mode and
// 999 login password.

// The text stored under the key; empty when the key has no row.
QString ReadSysCfg(TDatabase& database, int id);

// Stores the text under the key, replacing a previous one; committed.
void WriteSysCfg(TDatabase& database, int id, const QString& text);
