#include "mainwin/ui/MainFrm.h"

#include "app/AppGlobals.h"
#include "db/DataFrm.h"
#include "db/DbError.h"
#include "db/Lookups.h"

#include <QDir>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

TmainFrm::TmainFrm(TDataFrm& data, QWidget* parent)
    : QMainWindow(parent)
    , m_data(data)
    , m_summary(new QLabel(this)) {
    setObjectName(QStringLiteral("TmainFrm"));
    setWindowTitle(QStringLiteral("影匣"));
    resize(1024, 768);
    m_summary->setAlignment(Qt::AlignCenter);
    m_summary->setTextFormat(Qt::PlainText);
    setCentralWidget(m_summary);
    showCatalogueSummary();
}

void TmainFrm::showCatalogueSummary() {
    QString films;
    try {
        films = QString::number(CountFilms(m_data.IBDB()));
    } catch (const TDbError& e) {
        films = e.message();
    }
    m_summary->setText(QStringLiteral("影片库：%1\n影片数：%2")
                           .arg(QDir::toNativeSeparators(DBFileName()), films));
    statusBar()->showMessage(QStringLiteral("影片库已打开"));
}

void TmainFrm::raiseToFront() {
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}
