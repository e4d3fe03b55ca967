/*
 * Builds and drives the window of the ratings update. The constructor lays out caption, bar,
 * result label and the two buttons, and connects the job's progressed and finished signals; start
 * hands the ratings file to the job, and exec then shows the window. While the job runs, reject
 * turns every cancel request into a job cancel and keeps the window open. Only the job's finished
 * signal switches the window to its result state, after which reject closes it as a normal dialog.
 * RunImdbDatasetsUpdate makes these calls in that order.
 */
#include "online/ui/ImdbDatasetsUpdateFrm.h"

#include "app/ui/UserFont.h"
#include "online/ImdbRatingsUpdateJob.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Resolution of the bar: a file share from 0 to 1 is scaled to 0..1000, so one step is a tenth of
// a percent.
constexpr int BarSteps = 1000;

// Done adds the job's summary, Cancelled names how many films keep their new rating, and Failed
// drops out of the switch to the error text, with that count on a second line only when at least
// one film was already updated.
QString ResultText(const TImdbRatingsUpdateResult& result) {
    using TStatus = TImdbRatingsUpdateResult::Status;
    switch (result.status) {
    case TStatus::Done:
        return QStringLiteral("评分更新完成：") + ImdbRatingsUpdateSummary(result);
    case TStatus::Cancelled:
        return QStringLiteral("已取消。之前已更新的 %1 部影片保持更新后的评分。")
            .arg(result.filmsUpdated);
    case TStatus::Failed:
        break;
    }
    QString text = QStringLiteral("评分更新失败：") + result.error;
    if (result.filmsUpdated > 0)
        text +=
            QStringLiteral("\n之前已更新的 %1 部影片保持更新后的评分。").arg(result.filmsUpdated);
    return text;
}

} // namespace

TImdbDatasetsUpdateFrm::TImdbDatasetsUpdateFrm(TDatabase& database, const QString& ratingsFile,
                                               QWidget* parent)
    : QDialog(parent)
    , m_ratingsFile(ratingsFile)
    , m_job(new TImdbRatingsUpdateJob(database, this))
    , m_caption(new QLabel(this))
    , m_progress(new QProgressBar(this))
    , m_result(new QLabel(this))
    , m_cancel(new QPushButton(QStringLiteral("取消"), this))
    , m_close(new QPushButton(QStringLiteral("关闭"), this)) {
    setObjectName(QStringLiteral("TImdbDatasetsUpdateFrm"));
    setWindowTitle(QStringLiteral("从 IMDb 数据文件更新评分"));
    m_caption->setObjectName(QStringLiteral("lbl_Caption"));
    m_caption->setText(QStringLiteral("正在读取 %1 …")
                           .arg(QDir::toNativeSeparators(QFileInfo(ratingsFile).fileName())));
    m_progress->setObjectName(QStringLiteral("pb_Progress"));
    m_progress->setRange(0, BarSteps);
    m_progress->setValue(0);
    m_progress->setFormat(QStringLiteral("已读取 0 行"));
    m_result->setObjectName(QStringLiteral("lbl_Result"));
    m_result->setWordWrap(true);
    m_result->hide();
    m_cancel->setObjectName(QStringLiteral("btn_Cancel"));
    // With auto-default off, the cancel button does not become the default button that Enter
    // presses when it has the focus.
    m_cancel->setAutoDefault(false);
    m_close->setObjectName(QStringLiteral("btn_Close"));
    m_close->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addWidget(m_progress);
    layout->addWidget(m_result);
    layout->addLayout(buttons);
    m_caption->setMinimumWidth(420);

    // Cancel goes through the overridden reject, the same path as Escape and closing the window,
    // so a running job is cancelled instead of the window closing under it.
    connect(m_cancel, &QPushButton::clicked, this, &TImdbDatasetsUpdateFrm::reject);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_job, &TImdbRatingsUpdateJob::progressed, this, &TImdbDatasetsUpdateFrm::showProgress);
    connect(m_job, &TImdbRatingsUpdateJob::finished, this, &TImdbDatasetsUpdateFrm::showResult);
    ApplyUserFont(this);
}

// The job is a child: it cancels and waits for its thread when deleted.
TImdbDatasetsUpdateFrm::~TImdbDatasetsUpdateFrm() = default;

void TImdbDatasetsUpdateFrm::start() {
    m_job->start(m_ratingsFile);
}

void TImdbDatasetsUpdateFrm::reject() {
    // A job that has finished or never started makes this a plain close; otherwise the window
    // stays open until finished() arrives.
    if (!m_job->isRunning()) {
        QDialog::reject();
        return;
    }
    m_job->cancel(); // finished() shows what stayed
    m_cancel->setEnabled(false);
    m_caption->setText(QStringLiteral("正在取消…"));
}

void TImdbDatasetsUpdateFrm::showProgress(qint64 rowsRead, int filmsUpdated, double fileShare) {
    // Example: a share of 0.4567 gives qRound(456.7) = 457; qBound keeps a share outside 0..1 on
    // the ends of the bar.
    m_progress->setValue(qBound(0, qRound(fileShare * BarSteps), BarSteps));
    m_progress->setFormat(QStringLiteral("已读取 %1 行").arg(rowsRead));
    m_caption->setText(QStringLiteral("正在更新评分，已更新 %1 部影片").arg(filmsUpdated));
}

void TImdbDatasetsUpdateFrm::showResult() {
    const TImdbRatingsUpdateResult& result = m_job->result();
    // Only a completed read fills the bar; after a cancel or a failure it stays where the last
    // progress left it.
    if (result.status == TImdbRatingsUpdateResult::Status::Done) {
        m_progress->setValue(BarSteps);
        m_progress->setFormat(QStringLiteral("已读取 %1 行").arg(result.rowsRead));
    }
    m_caption->setText(QStringLiteral("评分更新已结束"));
    m_result->setText(ResultText(result));
    m_result->show();
    // With the job no longer running, the next Escape or close now closes the window; 关闭 takes the
    // default role and the focus so Enter closes it too.
    m_cancel->hide();
    m_close->show();
    m_close->setDefault(true);
    m_close->setFocus();
}

void RunImdbDatasetsUpdate(TDatabase& database, const QString& ratingsFile, QWidget* parent) {
    TImdbDatasetsUpdateFrm window(database, ratingsFile, parent);
    window.start();
    window.exec();
}
