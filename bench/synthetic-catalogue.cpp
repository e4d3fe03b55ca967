// synthetic-catalogue OUT.fdb [FILMS] [COVER-SHARE]: writes a catalogue of
// generated films, for benchmarks and for trying the program at scale.

#include "SyntheticCatalogue.h"

#include "db/DbError.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    // mid(1) drops the program's own name, so args[0] is OUT.fdb, args[1] FILMS and args[2]
    // COVER-SHARE; arguments left out keep the defaults of TSyntheticOptions.
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        QTextStream(stderr) << "usage: synthetic-catalogue OUT.fdb [FILMS] [COVER-SHARE]\n";
        return 2;
    }
    TSyntheticOptions options;
    if (args.size() > 1)
        options.films = args[1].toInt();
    if (args.size() > 2)
        options.coverShare = args[2].toDouble();
    try {
        const TSyntheticResult result = CreateSyntheticCatalogue(args[0], options);
        // The file size is shown in whole MiB, rounded down by integer division: 3,500,000 bytes
        // prints as 3.
        out << options.films << " films: catalogue " << result.createMs << " ms, films "
            << result.fillMs << " ms, file " << result.fileBytes / (1024 * 1024) << " MiB\n";
    } catch (const TDbError& e) {
        QTextStream(stderr) << e.message() << "\n";
        return 1;
    }
    return 0;
}
