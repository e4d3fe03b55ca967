#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// How one reference list is edited. The film versions, media types, disc
// types, release groups, archive states, 2D/3D formats, genres, subtitle
// languages, language codes and the hard-disk brands, capacities and
// interfaces are all a list in display order with a small property dialog;
// everything that differs between them is written down here, once, and read
// by the one editor (TDictionaryEditor) and its one pair of windows.
struct TDictionaryField {
    enum class Kind {
        Text,   // typed text
        Number, // a number typed as text (a capacity)
        Unit,   // a unit of DICT_HD_UNIT, chosen from a list
    };
    QString column;       // upper case
    QString label;        // "影片版本："
    QString gridCaption;  // the list's column title; empty: not shown in the list
    QString emptyMessage; // refused when empty; empty: the field may stay empty
    Kind kind = Kind::Text;
    QStringList notes; // lines shown under the field
};

struct TDictionaryTable {
    // What makes a row "in use", so that it is not deleted.
    enum class Usage {
        None,
        CopyColumn,    // COLLECTION.<usedBy> (one copy per film)
        FilmGenres,    // FILM_GENRE.GENREID
        CopySubtitles, // COLLECTION_SUBTITLES.SUBTITLESID
        DiskColumn,    // HARDDISK.<usedBy>
    };
    // Built-in rows (FLAG = 1) that are never deleted.
    enum class BuiltIn { None, RefusedBeforeQuestion, RefusedAfterQuestion };

    QString key;          // the table name, upper case: "DICT_FILMVERSION"
    QString menu;         // the main window's menu entry: "影片版本"
    QString caption;      // the list window's caption
    QString dialogPrefix; // the dialog's caption before " - 增加"; empty: "增加"/"编辑" alone
    QList<TDictionaryField> fields; // NAME first
    QString listSql;                // ID, NAME, SORTNO and the grid's columns, in display order
    QString question;               // the delete question, %1 = the row's name
    Usage usage = Usage::None;
    QString usedBy;      // the column of CopyColumn and DiskColumn
    QString usedMessage; // %1 = the row's name
    BuiltIn builtIn = BuiltIn::None;
    QString builtInMessage;  // %1 = the row's name
    QString duplicateColumn; // tested when adding; empty: no test
    bool wheelMoves = false;
    bool nameWithUnit = false; // the name as shown in messages carries its unit ("500GB")
    bool builtInKeepsEnglishName = false;

    const TDictionaryField* field(const QString& column) const;
};

// Every list, in the order of the main window's dictionary menu.
const QList<TDictionaryTable>& DictionaryTables();
// By table name (any case) or by the menu's caption; nullptr when unknown.
const TDictionaryTable* FindDictionaryTable(const QString& keyOrCaption);
