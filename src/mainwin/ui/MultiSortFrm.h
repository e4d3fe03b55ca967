#pragma once

#include "mainwin/SortKeys.h"

#include <QDialog>
#include <QHash>

class QLabel;
class QListWidget;
class TDatabase;
class TUserPrompt;

// The multi-key sort dialog: every sort key in a check list, most used first;
// the user checks keys and moves them into the order wanted. OK needs at least
// one checked key, says so otherwise and stays open.
class TMultiSortFrm : public QDialog {
    Q_OBJECT

public:
    TMultiSortFrm(TDatabase& database, TUserPrompt& prompt, QWidget* parent = nullptr);

    // The checked keys in list order.
    TMultiSortChoice choice() const;

private:
    void fillList(const QList<TSortKey>& keys);
    QList<TSortKey> checkedKeys() const;
    void moveCurrent(int step);
    void showCondition();
    void onOk();

    TUserPrompt& m_prompt;
    QHash<int, TSortKey> m_keysById;
    QListWidget* m_list = nullptr;
    QLabel* m_condition = nullptr;
};
