/*
 * Runs a person download with a desktop runner over the parent, so each flow of that download gets
 * its progress window through RunFlowWithWindow.
 */
#include "online/ui/Msg_DownLoadPersonInfofrm.h"

#include "online/ui/DesktopBoxOfficeChooser.h"

TPersonDownloadResult DownloadPersonInfo(QWidget* parent, const QString& displayName,
                                         const QString& imdbId, const QString& nameCn) {
    TDesktopFlowRunner runner(parent);
    return DownloadPerson(runner, displayName, imdbId, nameCn);
}
