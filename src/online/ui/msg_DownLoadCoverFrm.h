#pragma once

#include "online/CoverDownload.h"
#include "online/ui/OnlineFlowFrm.h"

// The progress window of the cover download.
class Tmsg_DownLoadCoverFrm : public TOnlineFlowFrm {
    Q_OBJECT

public:
    explicit Tmsg_DownLoadCoverFrm(TCoverDownload& flow, QWidget* parent = nullptr)
        : TOnlineFlowFrm(flow, QStringLiteral("Tmsg_DownLoadCoverFrm"), parent) {}
};
