#pragma once

#include "model/ArtistEditor.h"

#include <QByteArray>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TFileChooser;
class TOnlineFlowRunner;
class TUserPrompt;

// The artist editor: one person's names, IMDb number, birthday, biography and
// photo, completed online from the IMDb number on request. Accepted after a
// successful save; personId() then names the person (the new ID after adding).
class TArtist_PropertyFrm : public QDialog {
    Q_OBJECT

public:
    // personId 0: a new person ("新增艺术家资料"), else that person
    // ("编辑艺术家资料"). The download shows its progress window unless a
    // runner is given; pictures are chosen through the system's file dialog
    // unless a chooser is given.
    TArtist_PropertyFrm(TDatabase& database, TUserPrompt& prompt, int personId,
                        QWidget* parent = nullptr, TOnlineFlowRunner* runner = nullptr,
                        TFileChooser* chooser = nullptr);
    ~TArtist_PropertyFrm() override;

    int personId() const { return m_editor.personId(); }

    // The photo box: a picture file of any readable format, taken as JPEG
    // (refusals are shown); emptied.
    bool loadPhotoFile(const QString& path);
    void clearPhoto();
    const QByteArray& photo() const { return m_photo; }

private:
    void build();
    void load();
    void showPhoto(const QByteArray& jpeg);
    void choosePhoto();
    void updateOnline();
    void save();
    TArtistFields fields() const;
    void updateButtons();

    TArtistEditor m_editor;
    TUserPrompt& m_prompt;
    TOnlineFlowRunner* m_runner;
    TFileChooser* m_chooser;
    bool m_ownChooser;
    QByteArray m_photo;

    QLineEdit* m_name = nullptr;
    QLineEdit* m_englishName = nullptr;
    QLineEdit* m_imdbId = nullptr;
    QLineEdit* m_birthday = nullptr;
    QPlainTextEdit* m_biography = nullptr;
    QLabel* m_photoBox = nullptr;
    QPushButton* m_update = nullptr;
    QPushButton* m_clearPhoto = nullptr;
};
