/*
 * Runs the login step between the splash and the main window. It reads the login mode from the
 * catalogue and, when a login is set, shows the login dialog modally with no parent window.
 */
#include "app/ui/StartSequence.h"

#include "app/AppGlobals.h"
#include "app/LoginPassword.h"
#include "app/ui/LoginFrm.h"

#include <QWidget>

bool PassLogin(TDatabase& database, TUserPrompt& prompt, QWidget* splash) {
    if (ReadLoginMode(database) <= 0) {
        SetBrowseOnlyMode(false);
        return true;
    }
    if (splash)
        splash->hide();
    TLoginFrm login(database, prompt);
    if (login.exec() != QDialog::Accepted)
        return false;
    if (splash) {
        splash->show();
        splash->repaint();
    }
    return true;
}
