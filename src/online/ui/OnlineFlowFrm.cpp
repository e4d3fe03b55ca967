/*
 * Provides the progress window every online flow shares and the dispatcher that picks it.
 * TOnlineFlowFrm copies the flow's caption into its title and a label, shows a bar with no end,
 * and leaves its modal loop from the flow's finished signal, Accepted only for Done. run calls
 * start before checking isRunning, so a flow that finished at once never opens a window.
 * RunFlowWithWindow tries the known flow types in turn with qobject_cast and builds the matching
 * subclass window, which differs only in its object name; any other flow gets the base window.
 */
#include "online/ui/OnlineFlowFrm.h"

#include "app/ui/UserFont.h"
#include "online/BoxOfficeDownload.h"
#include "online/BoxOfficeSearch.h"
#include "online/CoverDownload.h"
#include "online/OnlineFlow.h"
#include "online/PersonDownload.h"
#include "online/RatingsDownload.h"
#include "online/ui/Msg_DownLoadBoxofficeFrm.h"
#include "online/ui/Msg_DownLoadIMDBInfoFrm.h"
#include "online/ui/Msg_DownLoadPersonInfofrm.h"
#include "online/ui/Msg_SearchBoxofficeFrm.h"
#include "online/ui/msg_DownLoadCoverFrm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TOnlineFlowFrm::TOnlineFlowFrm(TOnlineFlow& flow, const QString& objectName, QWidget* parent)
    : QDialog(parent)
    , m_flow(flow)
    , m_caption(new QLabel(this))
    , m_cancel(new QPushButton(QStringLiteral("取消"), this)) {
    setObjectName(objectName);
    m_caption->setObjectName(QStringLiteral("lbl_Caption"));
    m_cancel->setObjectName(QStringLiteral("btn_Cancel"));
    m_cancel->setAutoDefault(false);

    auto* busy = new QProgressBar(this);
    busy->setObjectName(QStringLiteral("pb_Busy"));
    busy->setRange(0, 0); // how long the sites take is unknown
    busy->setTextVisible(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addWidget(busy);
    layout->addLayout(buttons);
    m_caption->setMinimumWidth(360);

    connect(m_cancel, &QPushButton::clicked, this, &TOnlineFlowFrm::reject);
    connect(&m_flow, &TOnlineFlow::captionChanged, this, &TOnlineFlowFrm::showCaption);
    connect(&m_flow, &TOnlineFlow::finished, this,
            [this](int result) { done(result == TOnlineFlow::Done ? Accepted : Rejected); });
    // Shows the caption the flow already has, before any captionChanged arrives.
    showCaption(m_flow.caption());
    ApplyUserFont(this);
}

int TOnlineFlowFrm::run(const std::function<void()>& start) {
    start();
    if (m_flow.isRunning())
        exec();
    return m_flow.result();
}

void TOnlineFlowFrm::reject() {
    // Escape and closing the window also land here, so none of them can close the window while the
    // flow runs; they only ask it to stop.
    if (m_flow.isRunning())
        m_flow.cancel(); // finished() closes the window
    else
        QDialog::reject();
}

void TOnlineFlowFrm::showCaption(const QString& caption) {
    setWindowTitle(caption);
    m_caption->setText(caption);
}

int RunFlowWithWindow(TOnlineFlow& flow, const std::function<void()>& start, QWidget* parent) {
    if (auto* ratings = qobject_cast<TRatingsDownload*>(&flow))
        return TMsg_DownLoadIMDBInfoFrm(*ratings, parent).run(start);
    if (auto* cover = qobject_cast<TCoverDownload*>(&flow))
        return Tmsg_DownLoadCoverFrm(*cover, parent).run(start);
    if (auto* search = qobject_cast<TBoxOfficeSearch*>(&flow))
        return TMsg_SearchBoxofficeFrm(*search, parent).run(start);
    if (auto* download = qobject_cast<TBoxOfficeDownload*>(&flow))
        return TMsg_DownLoadBoxofficeFrm(*download, parent).run(start);
    if (auto* person = qobject_cast<TPersonDownload*>(&flow))
        return TMsg_DownLoadPersonInfofrm(*person, parent).run(start);
    return TOnlineFlowFrm(flow, QStringLiteral("TOnlineFlowFrm"), parent).run(start);
}
