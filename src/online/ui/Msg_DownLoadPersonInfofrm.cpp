#include "online/ui/Msg_DownLoadPersonInfofrm.h"

int TPersonDownloadRunner::run(TOnlineFlow& flow, const std::function<void()>& start) {
    if (auto* person = qobject_cast<TPersonDownload*>(&flow))
        return TMsg_DownLoadPersonInfofrm(*person, m_parent).run(start);
    return RunFlowWithWindow(flow, start, m_parent);
}

TPersonDownloadResult DownloadPersonInfo(QWidget* parent, const QString& displayName,
                                         const QString& imdbId, const QString& nameCn) {
    TPersonDownloadRunner runner(parent);
    return DownloadPerson(runner, displayName, imdbId, nameCn);
}
