#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class TDatabase;
class TUserPrompt;

// Lists the pictures in every film's folder as posters of the film. The dialog
// explains what the scan does and starts it on "开始扫描"; while it runs, a
// progress bar and the folder being read are shown and "取消" (or closing the
// window) stops it after the current folder. The scan runs on this thread and
// keeps the window responsive between folders.
//
// Accepted when the scan ran to its end. Rejected when it was stopped (the
// pictures listed until then stay listed: see addedCount()) or could not start
// because the poster folder cannot be created (the user is told why).
class TScanPosterFrm : public QDialog {
    Q_OBJECT

public:
    TScanPosterFrm(TDatabase& database, const QString& posterFolder, TUserPrompt& prompt,
                   QWidget* parent = nullptr);

    // The number of pictures newly listed by the scan.
    int addedCount() const { return m_addedCount; }
    bool isScanning() const { return m_scanning; }

public slots:
    // While scanning, asks the scan to stop; the dialog ends when it has.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void startScan();
    void showScanPage();
    bool showStep(int row, int rowCount, const QString& saveDir);

    TDatabase& m_database;
    QString m_posterFolder;
    TUserPrompt& m_prompt;
    QList<QLabel*> m_infoLines;
    QPushButton* m_start = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_scanning = false;
    bool m_stopRequested = false;
    int m_addedCount = 0;
};
