/*
 * Runs the folder scan from a dialog on the calling thread. startScan switches to the progress
 * page, checks the poster folder, then calls ScanAllFilmFolderPosters with a callback that shows
 * progress through showStep and processes pending events. A cancel click or a close during the
 * scan only sets m_stopRequested, which the next callback returns as false. m_scanning tells
 * reject and closeEvent that a scan is running.
 */
#include "mainwin/ui/ScanPosterFrm.h"

#include "app/UserPrompt.h"
#include "db/DbError.h"
#include "mainwin/FilmPictures.h"
#include "model/PosterStore.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* MakeLabel(const QString& text, const QString& name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

QPushButton* MakeButton(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

QHBoxLayout* RightAligned(QWidget* widget) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(widget);
    return row;
}

} // namespace

TScanPosterFrm::TScanPosterFrm(TDatabase& database, const QString& posterFolder,
                               TUserPrompt& prompt, QWidget* parent)
    : QDialog(parent)
    , m_database(database)
    , m_posterFolder(posterFolder)
    , m_prompt(prompt) {
    setWindowTitle(QStringLiteral("扫描影片目录图片..."));

    m_infoLines = {
        MakeLabel(QStringLiteral(
                      "1.扫描所有影片文件夹，将文件夹内的JPG文件做为海报导入软件内以方便管理。"),
                  QStringLiteral("lbl_Info1"), this),
        MakeLabel(QStringLiteral("2.图片不会重复导入，您随时可以使用本功能。"),
                  QStringLiteral("lbl_Info2"), this),
        MakeLabel(QStringLiteral("3.只会扫描当前挂接的硬盘，如影片数量较多，可能需要较长时间。"),
                  QStringLiteral("lbl_Info3"), this)};
    m_start = MakeButton(QStringLiteral("开始扫描"), QStringLiteral("btn_Start"), this);
    m_start->setDefault(true);
    connect(m_start, &QPushButton::clicked, this, &TScanPosterFrm::startScan);

    m_status = MakeLabel(QString(), QStringLiteral("lbl_Status"), this);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar"));
    m_cancel = MakeButton(QStringLiteral("取消"), QStringLiteral("btn_Cancel"), this);
    connect(m_cancel, &QPushButton::clicked, this, &TScanPosterFrm::reject);
    m_status->hide();
    m_progress->hide();
    m_cancel->hide();

    auto* layout = new QVBoxLayout(this);
    for (QLabel* line : m_infoLines)
        layout->addWidget(line);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addStretch();
    layout->addLayout(RightAligned(m_start));
    layout->addLayout(RightAligned(m_cancel));
    resize(460, 160);
}

void TScanPosterFrm::reject() {
    // The dialog cannot end while the scan's loop is still on the stack, so the flag is read at
    // the next step instead.
    if (m_scanning) {
        m_stopRequested = true;
        return;
    }
    QDialog::reject();
}

void TScanPosterFrm::closeEvent(QCloseEvent* event) {
    // The window stays until the scan has stopped; it then closes itself.
    if (m_scanning) {
        m_stopRequested = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TScanPosterFrm::showScanPage() {
    for (QLabel* line : m_infoLines)
        line->hide();
    m_start->hide();
    m_status->show();
    m_progress->show();
    m_cancel->show();
}

bool TScanPosterFrm::showStep(int row, int rowCount, const QString& saveDir) {
    // Range and value are set on each step: row 30 of 120 fills a quarter of the bar.
    m_progress->setRange(0, rowCount);
    m_progress->setValue(row);
    m_status->setText(QStringLiteral("正在扫描：") + saveDir + QStringLiteral("..."));
    // Paints the progress and lets "取消" and the close button be pressed.
    QCoreApplication::processEvents();
    // Returning false tells the scan to stop after this folder.
    return !m_stopRequested;
}

void TScanPosterFrm::startScan() {
    showScanPage();
    if (!EnsurePosterFolder(m_posterFolder, m_prompt)) {
        // The base reject is called here, since no scan is running yet.
        QDialog::reject();
        return;
    }
    m_scanning = true;
    m_stopRequested = false;
    bool completed = false;
    try {
        bool stopped = false;
        // m_addedCount changes only when the scan returns; after a database error it keeps its
        // earlier value.
        m_addedCount = ScanAllFilmFolderPosters(
            m_database, m_posterFolder, [this, &stopped](const TPosterScanStep& step) {
                stopped = !showStep(step.row, step.rowCount, step.saveDir);
                return !stopped;
            });
        // A stop asked for while the last folder was read came too late to stop anything.
        completed = !stopped;
    } catch (const TDbError& e) {
        // A database error ends the scan unfinished: after the message, the dialog is rejected.
        m_prompt.error(e.message());
    }
    // The flag is cleared before the dialog ends, so reject and closeEvent act normally again.
    m_scanning = false;
    if (completed)
        accept();
    else
        QDialog::reject();
}
