#include "online/ui/Msg_SearchFilmOnlineFrm.h"

#include "app/ui/UserFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TMsg_SearchFilmOnlineFrm::TMsg_SearchFilmOnlineFrm(QWidget* parent)
    : QDialog(parent)
    , m_caption(new QLabel(this))
    , m_cancel(new QPushButton(QStringLiteral("取消"), this)) {
    setObjectName(QStringLiteral("TMsg_SearchFilmOnlineFrm"));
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

    connect(m_cancel, &QPushButton::clicked, this, &TMsg_SearchFilmOnlineFrm::reject);
    connect(&m_search, &TFilmTitleSearch::captionChanged, this,
            &TMsg_SearchFilmOnlineFrm::showCaption);
    connect(&m_search, &TFilmTitleSearch::finished, this, [this](int result) {
        done(result == TFilmTitleSearch::Finished ? Accepted : Rejected);
    });
    ApplyUserFont(this);
}

int TMsg_SearchFilmOnlineFrm::search(const QString& title, const QString& fingerprint,
                                     TFilmSearchResultList& results) {
    // The search answers only from the event loop, so it cannot end before exec().
    m_search.start(title, fingerprint);
    exec();
    results = m_search.results();
    return m_search.result();
}

int TMsg_SearchFilmOnlineFrm::Run(QWidget* parent, const QString& title, const QString& fingerprint,
                                  TFilmSearchResultList& results) {
    TMsg_SearchFilmOnlineFrm window(parent);
    return window.search(title, fingerprint, results);
}

void TMsg_SearchFilmOnlineFrm::reject() {
    if (m_search.result() == TFilmTitleSearch::Running)
        m_search.cancel(); // finished() closes the window
    else
        QDialog::reject();
}

void TMsg_SearchFilmOnlineFrm::showCaption(const QString& caption) {
    setWindowTitle(caption);
    m_caption->setText(caption);
}
