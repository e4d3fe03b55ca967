#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class TDatabase;
class TFilmDownloadFlow;
class TMovies;
class TUserPrompt;
struct TFilmLookup;

// The modal window of a film download: its caption names the film, a black
// log shows each stage as it runs, "取消" stops it. It only shows the flow;
// the flow does the work and closes the window by finishing.
class TMsg_DownLoadFilmInfoFrm : public QDialog {
    Q_OBJECT

public:
    TMsg_DownLoadFilmInfoFrm(TFilmDownloadFlow& flow, QWidget* parent);

    // Starts the flow and shows the window until the flow has finished.
    int run(const TFilmLookup& lookup);

public slots:
    void reject() override;

private:
    TFilmDownloadFlow& m_flow;
    QPlainTextEdit* m_log;
    QPushButton* m_cancel;
};

// Downloads a film's information with the window above. On result 1 the
// movie record holds the download (only what the sources delivered replaces
// what the record had); on 2 it is as it was.
int DownloadFilmInfo(QWidget* parent, TDatabase& catalogue, TUserPrompt& prompt, TMovies& movie,
                     const TFilmLookup& lookup);
