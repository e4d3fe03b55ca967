#pragma once

#include "db/ConnectParams.h"

#include <QString>
#include <memory>

class TDatabase;

// What the gate found out about a catalogue file before anything was written
// to it.
struct TCatalogueState {
    enum class Kind {
        Current,      // the format this program writes, texts in Unicode: full use
        Older,        // an older format: browse until it is upgraded
        Unmarked,     // texts not yet converted to Unicode: browse until converted
        Newer,        // written by a newer release of this program
        Missing,      // no such file
        NotAFile,     // a folder, a pipe, a device …
        Unreadable,   // the file cannot be read
        ReadOnly,     // the file may not be written
        NotFirebird,  // not a database of the engine at all
        OldEngine,    // a database of the engine's older generation (Firebird 2.x)
        NewerEngine,  // a database of a newer generation of the engine
        Damaged,      // cut short, corrupt, or refused by the engine
        NotCatalogue, // a database of the engine, but not a catalogue
        InUse,        // another program holds the file
        NoPermission, // the account of the settings may not read it
    };

    Kind kind = Kind::Missing;
    QString version; // SYSCFG row 1, when it could be read
    // What the user is told (Chinese, naming the file and the cause); empty
    // for a current catalogue.
    QString message;
    // The engine's own text, for the log; empty when the engine was not asked.
    QString detail;

    // The catalogue may be browsed.
    bool canBrowse() const { return kind == Kind::Current || canUpgrade(); }
    // The catalogue may be changed by the program and its user.
    bool canChange() const { return kind == Kind::Current; }
    // Browsable, and an upgrade or a conversion would make it changeable.
    bool canUpgrade() const { return kind == Kind::Older || kind == Kind::Unmarked; }
};

// Looks at the file without the engine and without writing to it: a regular,
// readable, writable file whose header is a database of the engine generation
// this program runs, with every page its inventory lists present. Returns the
// refusal, or a state of kind Current when the file may be handed to the engine
// (version and mark are then still unknown).
TCatalogueState CheckCatalogueFile(const QString& path);

// A catalogue that passed the gate, attached, with what the gate found.
struct TGatedCatalogue {
    std::unique_ptr<TDatabase> database; // null when refused
    TCatalogueState state;
};

// The one way into a catalogue: checks the file, attaches only when the check
// passes, and reads the catalogue's version (SYSCFG row 1) and Unicode mark
// (row 268) in a read-only transaction. A file that is refused is left
// untouched and comes back without a database; an older or unconverted
// catalogue comes back attached for browsing (canChange() false). Never throws
// for what the file holds.
TGatedCatalogue OpenCatalogue(const QString& path, const TConnectParams& params);
