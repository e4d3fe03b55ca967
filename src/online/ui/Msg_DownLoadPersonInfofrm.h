#pragma once

#include "online/PersonDownload.h"
#include "online/ui/OnlineFlowFrm.h"

// The progress window of the person download.
class TMsg_DownLoadPersonInfofrm : public TOnlineFlowFrm {
    Q_OBJECT

public:
    explicit TMsg_DownLoadPersonInfofrm(TPersonDownload& flow, QWidget* parent = nullptr)
        : TOnlineFlowFrm(flow, QStringLiteral("TMsg_DownLoadPersonInfofrm"), parent) {}
};

// Downloads a person behind the progress window (modal over parent); the
// stored-person update runs with TDesktopFlowRunner, which shows the same window.
TPersonDownloadResult DownloadPersonInfo(QWidget* parent, const QString& displayName,
                                         const QString& imdbId, const QString& nameCn);
