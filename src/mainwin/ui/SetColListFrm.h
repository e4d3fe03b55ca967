#pragma once

#include <QDialog>
#include <QSet>
#include <QStringList>

class QCheckBox;
class QListWidget;
class TUserPrompt;

// The column chooser of the film list: which captions the list shows, and
// whether its frozen left band is on. OK refuses a choice the list cannot
// show, says why, and stays open; the columns it was opened with (those it
// pre-checks) are always accepted, however many the list shows.
class TSetColListFrm : public QDialog {
    Q_OBJECT

public:
    TSetColListFrm(const QStringList& captions, const QStringList& checkedCaptions, bool freezeOn,
                   TUserPrompt& prompt, QWidget* parent = nullptr);

    // The checked captions in list order.
    QStringList checkedCaptions() const;
    bool freezeOn() const;

private:
    void fillList(const QStringList& captions, const QStringList& checkedCaptions);
    void onOk();

    TUserPrompt& m_prompt;
    QListWidget* m_list = nullptr;
    QCheckBox* m_freeze = nullptr;
    QSet<QString> m_shown; // the captions pre-checked on opening
};
