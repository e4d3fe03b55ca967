/*
 * Four labels share the status bar and are reconfigured per ribbon page. The three film texts are
 * kept so they come back whenever page 0 is shown. The fourth panel holds the task text on every
 * page.
 */
#include "mainwin/ui/MainStatusBar.h"

#include "mainwin/FilmListQuery.h"

#include <QLabel>
#include <QStatusBar>

TMainStatusBar::TMainStatusBar(QStatusBar& bar) {
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(&bar);
        m_panels[i]->setObjectName(QStringLiteral("lbl_Status%1").arg(i));
        // Only the task panel gets stretch 1, so it takes all the spare width.
        bar.addWidget(m_panels[i], i == 3 ? 1 : 0);
    }
    showPage(0);
}

void TMainStatusBar::showFilmStatus(const TFilmListStatus& status) {
    m_filmTexts[0] = status.countText;
    m_filmTexts[1] = status.capacityText;
    m_filmTexts[2] = status.sortText;
    showPage(0);
}

void TMainStatusBar::showPage(int page) {
    const int filmWidths[] = {300, 160, 160};
    const int awardsWidths[] = {200, 200, 200};
    m_page = page;
    for (int i = 0; i < 3; ++i) {
        m_panels[i]->setFixedWidth(page == 2 ? awardsWidths[i] : filmWidths[i]);
        // On pages 1 and 2 the first three panels are blank, but their cached film texts survive.
        m_panels[i]->setText(page == 0 ? m_filmTexts[i] : QString());
    }
}

void TMainStatusBar::setTasks(const QString& text) {
    m_panels[3]->setText(text);
}

QString TMainStatusBar::text(int panel) const {
    return panel >= 0 && panel < 4 ? m_panels[panel]->text() : QString();
}
