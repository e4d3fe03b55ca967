/*
 * Connects the main window's "Options" and "Proxy" commands to their dialogs. The options dialog
 * reads and changes the window's settings in use through the inUse accessor, so a skin or
 * double-click action chosen in the dialog takes effect while the window is running.
 */
#include "mainwin/ui/OptionsCommands.h"

#include "app/Failure.h"
#include "app/Settings.h"
#include "app/ui/Skin.h"
#include "mainwin/ui/MainCommands.h"
#include "online/ui/OptionChooser.h"
#include "online/ui/OptionFrm.h"
#include "online/ui/ProxyFrm.h"

#include <QAction>

TOptionsCommands::TOptionsCommands(TMainCommands& commands, TDatabase& database,
                                   TUserPrompt& prompt, QWidget* window,
                                   std::function<TOptionsSettings&()> inUse)
    : QObject(window)
    , m_commands(commands)
    , m_db(database)
    , m_prompt(prompt)
    , m_window(window)
    , m_inUse(std::move(inUse)) {}

void TOptionsCommands::connectCommands() {
    // Marks the named command available and runs the member dialog through RunCommand on each
    // trigger. The dialog's int result is discarded here.
    const auto on = [this](const char* name, int (TOptionsCommands::*open)()) {
        m_commands.setAvailable(QLatin1String(name));
        connect(m_commands.action(QLatin1String(name)), &QAction::triggered, this,
                [this, open] { RunCommand(m_prompt, QString(), [&] { (this->*open)(); }); });
    };
    on("Options", &TOptionsCommands::openOptions);
    on("Proxy", &TOptionsCommands::openProxy);
}

int TOptionsCommands::openOptions() {
    TOptionsSettings& inUse = m_inUse();
    TOptionChooser chooser;
    TOptionFrm dialog(m_db, m_prompt, chooser, m_window);
    dialog.showDoubleClickInUse(inUse.dbClickCoverView, inUse.dbClickGridView,
                                inUse.dbClickPageView);
    // A chosen skin is stored in the settings in use and applied at once, without waiting for the
    // dialog to close.
    connect(&dialog, &TOptionFrm::skinChosen, this, [this](int skinId) {
        m_inUse().skinID = skinId;
        ApplySkin(skinId);
    });
    connect(&dialog, &TOptionFrm::doubleClickChosen, this, [this](int view, int action) {
        TOptionsSettings& options = m_inUse();
        // The view index selects which setting changes: 0 is the cover view, 1 the grid view and 2
        // the page view. For example, view 1 with action 3 sets dbClickGridView to 3.
        int* const actions[] = {&options.dbClickCoverView, &options.dbClickGridView,
                                &options.dbClickPageView};
        *actions[view] = action;
    });
    return dialog.exec();
}

int TOptionsCommands::openProxy() {
    TProxyFrm dialog(m_prompt, m_window);
    return dialog.exec();
}
