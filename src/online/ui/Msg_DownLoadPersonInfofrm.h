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

// Shows the person download behind its own window and every other flow as
// the desktop program does: the runner for UpdateStoredPerson.
class TPersonDownloadRunner : public TOnlineFlowRunner {
public:
    explicit TPersonDownloadRunner(QWidget* parent)
        : m_parent(parent) {}
    int run(TOnlineFlow& flow, const std::function<void()>& start) override;

private:
    QWidget* m_parent;
};

// Downloads a person behind the progress window (modal over parent).
TPersonDownloadResult DownloadPersonInfo(QWidget* parent, const QString& displayName,
                                         const QString& imdbId, const QString& nameCn);
