#pragma once

#include <QDialog>
#include <QList>

class QPushButton;
class QTreeWidget;
class TUserPrompt;
struct TFetchResult;

// "IMDb访问速度测试": times a request to every address of "IMDb.ini" at once
// and picks the fastest one that answered; "选用" hands the chosen address to
// the options dialog.
class TOption_IMDbFrm : public QDialog {
    Q_OBJECT

public:
    TOption_IMDbFrm(TUserPrompt& prompt, const QString& imdbAddressPath, QWidget* parent = nullptr);

    QString chosenAddress() const { return m_chosen; }

    // Hidden column of each row: the milliseconds, -1 when unreachable.
    static constexpr int MillisecondsColumn = 2;

signals:
    // Every address has answered and the fastest (if any) is selected.
    void testFinished();

private:
    void startTest();
    void onAnswer(int row, const TFetchResult& result);
    void choose();

    TUserPrompt& m_prompt;
    QTreeWidget* m_list;
    QPushButton* m_test;
    QList<qint64> m_times;
    int m_waiting = 0;
    QString m_chosen;
};
