#pragma once

#include "model/MovieTypes.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;
class TDatabase;
class TPersonPickModel;
class TUserPrompt;

// The person picker: a searchable list of every person, from which the film
// editor takes a director or an actor; persons can be added, edited and
// deleted from here too. Accepted when a person was chosen.
class TMovieProperty_Person_addFrm : public QDialog {
    Q_OBJECT
public:
    // director: the caption "增加导演", else "增加主要演员".
    TMovieProperty_Person_addFrm(TDatabase& database, TUserPrompt& prompt, bool director,
                                 QWidget* parent = nullptr);
    ~TMovieProperty_Person_addFrm() override;

    // The chosen person: ID, IMDb number, Chinese and English name.
    TPerson chosenPerson() const;

    // Runs the search for the box's text now (typing runs it after a short pause).
    void search();
    // The person with this ID, or the nearest one before it, becomes the current row.
    void locate(int personId);
    // The ID of the current row; 0 when there is none.
    int currentId() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void updateButtons();
    int rowCount() const;
    void choose();
    void addArtist();
    void editArtist();
    void deleteArtist();
    bool searchBoxKey(int key);
    bool gridKey(int key);

    TDatabase& m_database;
    TUserPrompt& m_prompt;
    TPersonPickModel* m_model = nullptr;
    TPerson m_chosen;
    QTimer* m_typing = nullptr;
    QLineEdit* m_search = nullptr;
    QTableView* m_grid = nullptr;
    QPushButton* m_choose = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
};
