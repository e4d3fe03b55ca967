#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>

class QAction;
class QMenu;
class TDatabase;
class TRibbon;
class TRibbonGroup;

// Every command of the main window's ribbon, grouped on its four tabs. The
// window connects the commands that exist; the others stay disabled until their
// features arrive. Each command's action has the command's caption as text and
// an objectName ("act_" + a stable English name) that tests use.
class TMainCommands : public QObject {
    Q_OBJECT

public:
    TMainCommands(TRibbon& ribbon, QObject* parent);

    QAction* action(const QString& name) const; // nullptr when unknown
    QMenu* menu(const QString& name) const;

    // Commands that act on the focused film: off while the list is empty.
    const QList<QAction*>& perFilm() const { return m_perFilm; }
    // Commands that change the catalogue: hidden in browse-only mode.
    const QList<QAction*>& editing() const { return m_editing; }
    // Groups hidden in browse-only mode.
    const QList<TRibbonGroup*>& editingGroups() const { return m_editingGroups; }

    // The two bar toggles offer to close a bar that is shown, to show one hidden.
    void showBarToggles(bool infoBarShown, bool classBarShown);

    // Runs the command when it is there, enabled and shown (keys and
    // double-clicks ask for commands that may not be offered).
    void triggerIfOffered(const QString& name) const;

    // Marks a command as built (enabled unless the film list says otherwise).
    void setAvailable(const QString& name);
    bool isAvailable(QAction* action) const { return m_available.contains(action); }

    // Enables the film commands that exist for a list with or without films.
    void setFilmCommandsEnabled(bool hasFilms);
    // Hides every editing command, their groups and the settings tab.
    void applyBrowseOnlyMode();

    // The choices of the assignment menus (media, version, 3D, group, archive,
    // hard disk) as the catalogue lists them; assigning them is a later command.
    void fillAssignmentMenus(TDatabase& database);

    enum Flag { PerFilm = 1, Editing = 2, Large = 4, MenuOnly = 8 };

private:
    QAction* add(TRibbonGroup* group, const char* name, const char* caption, const char* glyph,
                 int flags, QMenu* menu = nullptr);
    QMenu* addMenu(const char* name, const QStringList& captions);
    void buildFilmTab();
    void buildArtistTab();
    void buildAwardsTab();
    void buildSettingsTab();

    TRibbon& m_ribbon;
    QHash<QString, QAction*> m_actions;
    QHash<QString, QMenu*> m_menus;
    QList<QAction*> m_perFilm;
    QList<QAction*> m_editing;
    QList<TRibbonGroup*> m_editingGroups;
    QList<QAction*> m_available;
    QColor m_colour;
};
