#pragma once

#include "online/RatingsDownload.h"
#include "online/ui/OnlineFlowFrm.h"

// The progress window of the ratings download.
class TMsg_DownLoadIMDBInfoFrm : public TOnlineFlowFrm {
    Q_OBJECT

public:
    explicit TMsg_DownLoadIMDBInfoFrm(TRatingsDownload& flow, QWidget* parent = nullptr)
        : TOnlineFlowFrm(flow, QStringLiteral("TMsg_DownLoadIMDBInfoFrm"), parent) {}
};
