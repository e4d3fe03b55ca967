/*
 * Gives the box-office download's flow the shared online-flow window under its own object name.
 */
#pragma once

#include "online/BoxOfficeDownload.h"
#include "online/ui/OnlineFlowFrm.h"

// The progress window of the box-office download.
class TMsg_DownLoadBoxofficeFrm : public TOnlineFlowFrm {
    Q_OBJECT

public:
    explicit TMsg_DownLoadBoxofficeFrm(TBoxOfficeDownload& flow, QWidget* parent = nullptr)
        : TOnlineFlowFrm(flow, QStringLiteral("TMsg_DownLoadBoxofficeFrm"), parent) {}
};
