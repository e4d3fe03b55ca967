/*
 * Runs a TDiskScan behind a modal window. run starts the scan and enters exec. Progress signals
 * update the folder count and the current folder, and the scan's finished signal closes the window
 * with Completed, or with Cancelled if a cancel was asked. reject turns Escape, the close box and
 * the cancel button into a cancel request while the scan runs, so the window closes only when
 * finished arrives.
 */
#include "acquire/ui/Msg_SearchHDFrm.h"

#include "acquire/CollectedIndex.h"
#include "app/ui/UserFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TMsg_SearchHDFrm::TMsg_SearchHDFrm(TDiskScan& scan, QWidget* parent)
    : QDialog(parent)
    , m_scan(scan)
    , m_count(new QLabel(QStringLiteral("正在搜索……"), this))
    , m_folder(new QLabel(this))
    , m_cancel(new QPushButton(QStringLiteral("取消"), this)) {
    setObjectName(QStringLiteral("TMsg_SearchHDFrm"));
    setWindowTitle(QStringLiteral("正在搜索……"));
    m_count->setObjectName(QStringLiteral("lbl_Count"));
    m_folder->setObjectName(QStringLiteral("lbl_Folder"));
    m_folder->setMinimumWidth(420);
    m_folder->setTextFormat(Qt::PlainText);
    m_cancel->setObjectName(QStringLiteral("btn_Cancel"));
    // With auto-default off, Enter does not press the only button and cancel the search.
    m_cancel->setAutoDefault(false);

    auto* busy = new QProgressBar(this);
    busy->setRange(0, 0); // the size of the tree is unknown until it was walked
    busy->setTextVisible(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_count);
    layout->addWidget(m_folder);
    layout->addWidget(busy);
    layout->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &TMsg_SearchHDFrm::reject);
    connect(&m_scan, &TDiskScan::progress, this, &TMsg_SearchHDFrm::showProgress);
    connect(&m_scan, &TDiskScan::finished, this,
            [this] { done(m_cancelled ? Cancelled : Completed); });
    ApplyUserFont(this);
}

// m_cancelled is reset first because the same window may run more than one search. If start
// refuses, exec is never entered and the result is Cancelled.
TMsg_SearchHDFrm::TResult TMsg_SearchHDFrm::run(const TDiskScanRequest& request,
                                                std::shared_ptr<const TCollectedIndex> index) {
    m_cancelled = false;
    if (!m_scan.start(request, std::move(index)))
        return Cancelled;
    // finished() is queued from the worker, so it arrives inside exec().
    exec();
    return m_cancelled ? Cancelled : Completed;
}

void TMsg_SearchHDFrm::reject() {
    // Once the scan is no longer running, reject closes the window the usual way.
    if (!m_scan.isRunning()) {
        QDialog::reject();
        return;
    }
    // The flag is set before cancel so that the finished handler, however soon it fires, reports
    // Cancelled.
    m_cancelled = true;
    m_cancel->setEnabled(false);
    m_count->setText(QStringLiteral("正在取消……"));
    m_scan.cancel(); // finished() closes the window
}

void TMsg_SearchHDFrm::showProgress(int folders, const QString& folder) {
    m_count->setText(QStringLiteral("正在搜索……（已搜索 %1 个文件夹）").arg(folders));
    // The path is elided in the middle to the label's width, so both the drive and the last folder
    // stay visible.
    m_folder->setText(
        m_folder->fontMetrics().elidedText(folder, Qt::ElideMiddle, m_folder->width()));
}
