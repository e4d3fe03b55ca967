#pragma once

#include "acquire/DiskScan.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;
class TCollectedIndex;

// "正在搜索……": shown modally while a search walks the disks on the scan's
// worker thread, so the window below stays painted and "取消" is heard at
// once. "取消" stops the walk; what was found so far is still shown.
class TMsg_SearchHDFrm : public QDialog {
    Q_OBJECT

public:
    enum TResult { Completed = 1, Cancelled = 2 };

    TMsg_SearchHDFrm(TDiskScan& scan, QWidget* parent);

    // Starts the search and shows the window until it has finished.
    TResult run(const TDiskScanRequest& request, std::shared_ptr<const TCollectedIndex> index);

public slots:
    void reject() override;

private:
    void showProgress(int folders, const QString& folder);

    TDiskScan& m_scan;
    QLabel* m_count;
    QLabel* m_folder;
    QPushButton* m_cancel;
    bool m_cancelled = false;
};
