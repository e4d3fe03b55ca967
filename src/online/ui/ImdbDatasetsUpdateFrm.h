#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class TDatabase;
class TImdbRatingsUpdateJob;

// The window of the ratings update from IMDb's data file: a bar of the share
// of the file read with the lines read so far, and "取消". The update runs on
// a thread of its own; when it ends the window says what it did and "关闭"
// replaces "取消". Escape and closing the window cancel a running update
// (what was written stays) before the window can close.
class TImdbDatasetsUpdateFrm : public QDialog {
    Q_OBJECT

public:
    TImdbDatasetsUpdateFrm(TDatabase& database, const QString& ratingsFile,
                           QWidget* parent = nullptr);
    ~TImdbDatasetsUpdateFrm() override;

    // Starts the update (once); exec() after it shows the window modally.
    void start();
    TImdbRatingsUpdateJob& job() { return *m_job; }

public slots:
    void reject() override;

private:
    void showProgress(qint64 rowsRead, int filmsUpdated, double fileShare);
    void showResult();

    QString m_ratingsFile;
    TImdbRatingsUpdateJob* m_job;
    QLabel* m_caption;
    QProgressBar* m_progress;
    QLabel* m_result;
    QPushButton* m_cancel;
    QPushButton* m_close;
};

// Runs the update behind its window, modally; returns when the window closed.
void RunImdbDatasetsUpdate(TDatabase& database, const QString& ratingsFile, QWidget* parent);
