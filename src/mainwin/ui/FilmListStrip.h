#pragma once

#include <QWidget>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The strip above the film views: the quick search box and its mode, the
// choice of view, the card size or the column chooser, and the page buttons.
// It only builds and holds the widgets; the window connects them.
class TFilmListStrip : public QWidget {
    Q_OBJECT

public:
    explicit TFilmListStrip(QWidget* parent = nullptr);

    QLineEdit* searchBox() const { return m_searchBox; }
    QComboBox* searchMode() const { return m_searchMode; }
    QButtonGroup* viewButtons() const { return m_viewButtons; }
    QSpinBox* cardHeight() const { return m_cardHeight; }
    QPushButton* columnsButton() const { return m_columnsButton; }
    QWidget* pageStrip() const { return m_pageStrip; }
    QPushButton* firstPage() const { return m_firstPage; }
    QPushButton* previousPage() const { return m_previousPage; }
    QPushButton* nextPage() const { return m_nextPage; }
    QPushButton* lastPage() const { return m_lastPage; }
    QLabel* pageLabel() const { return m_pageLabel; }

private:
    QPushButton* addPageButton(const char* name, const char* caption);

    QLineEdit* m_searchBox;
    QComboBox* m_searchMode;
    QButtonGroup* m_viewButtons;
    QSpinBox* m_cardHeight;
    QPushButton* m_columnsButton;
    QWidget* m_pageStrip;
    QPushButton* m_firstPage;
    QPushButton* m_previousPage;
    QPushButton* m_nextPage;
    QPushButton* m_lastPage;
    QLabel* m_pageLabel;
};
