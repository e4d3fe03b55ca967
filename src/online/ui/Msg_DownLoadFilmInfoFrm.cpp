/*
 * Shows a TFilmDownloadFlow in a modal window whose read-only log receives each logLine signal,
 * and ends the window from the flow's finished signal, Accepted only for Obtained. run clears the
 * log, starts the flow and then takes the caption the flow now reports; it enters exec only while
 * the flow is still Running, because a flow that finished inside start has already sent finished.
 * DownloadFilmInfo builds a flow and this window for one download and copies the film into the
 * movie record only on Obtained.
 */
#include "online/ui/Msg_DownLoadFilmInfoFrm.h"

#include "app/ui/UserFont.h"
#include "model/Movies.h"
#include "online/FilmDownloadFlow.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TMsg_DownLoadFilmInfoFrm::TMsg_DownLoadFilmInfoFrm(TFilmDownloadFlow& flow, QWidget* parent)
    : QDialog(parent)
    , m_flow(flow)
    , m_log(new QPlainTextEdit(this))
    , m_cancel(new QPushButton(QStringLiteral("取消"), this)) {
    setObjectName(QStringLiteral("Msg_DownLoadFilmInfoFrm"));
    m_log->setObjectName(QStringLiteral("Memo1"));
    m_log->setReadOnly(true);
    m_log->setStyleSheet(QStringLiteral("QPlainTextEdit { background: black; color: #d8d8d8; }"));
    m_log->setMinimumSize(440, 220);
    m_cancel->setObjectName(QStringLiteral("btn_cancel"));
    m_cancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_log);
    layout->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &TMsg_DownLoadFilmInfoFrm::reject);
    connect(&m_flow, &TFilmDownloadFlow::logLine, m_log, &QPlainTextEdit::appendPlainText);
    connect(&m_flow, &TFilmDownloadFlow::finished, this, [this](int result) {
        done(result == TFilmDownloadFlow::Obtained ? Accepted : Rejected);
    });
    ApplyUserFont(this);
}

int TMsg_DownLoadFilmInfoFrm::run(const TFilmLookup& lookup) {
    m_log->clear();
    m_flow.start(lookup);
    setWindowTitle(m_flow.caption());
    if (m_flow.result() == TFilmDownloadFlow::Running)
        exec();
    return m_flow.result();
}

void TMsg_DownLoadFilmInfoFrm::reject() {
    // While the flow runs, this only asks it to stop, so Escape, closing and 取消 all leave the
    // window open until the flow reports its end.
    if (m_flow.result() == TFilmDownloadFlow::Running)
        m_flow.cancel(); // finished() closes the window
    else
        QDialog::reject();
}

int DownloadFilmInfo(QWidget* parent, TDatabase& catalogue, TUserPrompt& prompt, TMovies& movie,
                     const TFilmLookup& lookup) {
    TFilmDownloadFlow flow(catalogue, prompt);
    TMsg_DownLoadFilmInfoFrm window(flow, parent);
    const int result = window.run(lookup);
    if (result == TFilmDownloadFlow::Obtained)
        ApplyDownloadedFilm(movie, flow.film());
    return result;
}
