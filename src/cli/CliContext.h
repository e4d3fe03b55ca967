#pragma once

#include <QJsonObject>

#include "db/CatalogueGate.h"
#include "db/Database.h"

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <memory>
#include <optional>

// What every verb of yingxia-cli gets: the program folder, the catalogue the
// user named (or the one the settings file names), and the two output streams.
// Results go to standard output, errors to standard error with a non-zero exit.
class TCliContext {
public:
    TCliContext();

    QString home;      // the program folder, with a trailing separator
    QString catalogue; // --catalogue, empty when not given
    QString password;  // --password, the catalogue's login password
    bool passwordGiven = false;

    QTextStream& out() { return m_out; }
    QTextStream& err() { return m_err; }

    // The catalogue file: --catalogue, else the one the settings file of the
    // program folder names (as the desktop program finds it).
    QString cataloguePath() const;
    // Opens that catalogue with the account from the settings file, through the
    // catalogue gate, for verbs that only read it: a refused file is an error
    // (thrown as TDbError, the file untouched); an older or unconverted
    // catalogue opens with a note on standard error.
    std::unique_ptr<TDatabase> openCatalogue();
    // The same for verbs that change the catalogue: only a catalogue of the
    // current format, and with a login password set only after the password
    // (--password, or asked on the terminal) was given right.
    std::unique_ptr<TDatabase> openCatalogueForChange();
    // The same, for verbs that can do without one: empty when no catalogue was
    // named and the one the settings name does not exist.
    std::unique_ptr<TDatabase> openCatalogueIfPresent();

    // Prints "yingxia-cli: message" on standard error and returns exit code 1.
    int fail(const QString& message);
    // The JSON object a file holds; nothing, after telling why, when the file
    // cannot be read or holds no JSON object.
    std::optional<QJsonObject> readJsonObject(const QString& path);

private:
    TGatedCatalogue openGated();
    QString loginPassword();

    QTextStream m_out;
    QTextStream m_err;
};

// One verb: its name, a line of help, and the function that runs it with the
// arguments after the verb.
struct TCliVerb {
    QString name;
    QString usage;
    QString summary;
    int (*run)(TCliContext& context, const QStringList& args);
};

// Every verb the program knows, in the order --help lists them.
const QList<TCliVerb>& CliVerbs();

// The arguments of an import verb ("film import", "person import"): the JSON
// file, "--replace ID" and the option that names a picture file beside it
// ("--cover", "--photo"). Nothing on anything else, a missing file or an ID
// that is not a positive number.
struct TImportArgs {
    QString jsonFile;
    QString pictureFile;
    int replaceId = 0;
};
std::optional<TImportArgs> ParseImportArgs(const QStringList& args, const QString& pictureOption);
