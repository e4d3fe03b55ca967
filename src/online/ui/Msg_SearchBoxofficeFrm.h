#pragma once

#include "online/BoxOfficeSearch.h"
#include "online/ui/OnlineFlowFrm.h"

// The progress window of the box-office search.
class TMsg_SearchBoxofficeFrm : public TOnlineFlowFrm {
    Q_OBJECT

public:
    explicit TMsg_SearchBoxofficeFrm(TBoxOfficeSearch& flow, QWidget* parent = nullptr)
        : TOnlineFlowFrm(flow, QStringLiteral("TMsg_SearchBoxofficeFrm"), parent) {}
};
