#pragma once

#include "acquire/TitleBatchRun.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TDatabase;
class TUserPrompt;

// "批量搜索下载影片资料": the collector types or pastes films, one per line,
// and starts the batch; the lines that were not added come back into the
// box afterwards. The window only shows the run's progress and forwards the
// clicks; the run does the work.
class TAddMovieByTitleBatchFrm : public QDialog {
    Q_OBJECT

public:
    TAddMovieByTitleBatchFrm(TDatabase& catalogue, TUserPrompt& prompt,
                             TTitleBatchSettings settings, TTitleBatchHooks hooks,
                             TSaveOptions saveOptions, QWidget* parent = nullptr);

    // Films added by every run since the window opened.
    int addedCount() const { return m_addedCount; }
    TTitleBatchRun& batch() { return m_run; }

public slots:
    void reject() override;

private:
    void start();
    void finish(TTitleBatchRun::TOutcome outcome);
    void setRunning(bool running);
    void showLine(int pass, int position, int count, const QString& line);

    TUserPrompt& m_prompt;
    TTitleBatchRun m_run;
    int m_addedCount = 0;
    QPlainTextEdit* m_list;
    QLabel* m_status;
    QProgressBar* m_progress;
    QPushButton* m_start;
    QPushButton* m_stop;
    QPushButton* m_exit;
};

// Opens the window modally with the desktop program's search, download,
// picker and box-office windows; returns the number of films added.
int RunAddMovieByTitleBatch(QWidget* parent, TDatabase& database);
