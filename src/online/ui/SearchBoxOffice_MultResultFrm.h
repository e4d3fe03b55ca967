#pragma once

#include "online/BoxOfficePicker.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class TUserPrompt;

// The box-office picker: the films a Box Office Mojo search found, a search
// under another English title, and the download of the chosen film's gross.
// It shows the state of TBoxOfficePickerModel and forwards the clicks; the
// search and the download run behind their own progress windows.
class TSearchBoxOffice_MultResultFrm : public QDialog {
    Q_OBJECT

public:
    TSearchBoxOffice_MultResultFrm(TUserPrompt& prompt, QWidget* parent = nullptr);

    // Opens modally with the candidates; true when a film was chosen and its
    // gross downloaded into gross, false when the picker closed with Cancel.
    bool pick(const QString& englishTitle, const TBoxOfficeSearchResultList& candidates,
              TBoxOfficeGross& gross);
    // Fills the window without showing it modally (pick does this first).
    void open(const QString& englishTitle, const TBoxOfficeSearchResultList& candidates);
    TBoxOfficePickerModel& model() { return m_model; }

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillList();
    void showState();
    int selectedRow() const;
    void onSearch();
    void onDownload();
    void onBrowse();

    TUserPrompt& m_prompt;
    TBoxOfficePickerModel m_model;
    QLineEdit* m_title;
    QPushButton* m_search;
    QTreeWidget* m_list;
    QPushButton* m_download;
    QPushButton* m_browse;
    QPushButton* m_cancel;
    bool m_filling = false;
};
