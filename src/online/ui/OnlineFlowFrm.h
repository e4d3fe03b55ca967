#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class TOnlineFlow;

// The small modal window shown while an online update runs: the flow's
// caption (with the attempt on a retry) and "取消". It closes by itself when
// the flow has finished; Escape, closing the window and "取消" cancel the flow.
class TOnlineFlowFrm : public QDialog {
    Q_OBJECT

public:
    TOnlineFlowFrm(TOnlineFlow& flow, const QString& objectName, QWidget* parent);

    // Calls start and shows the window modally until the flow has finished
    // (not at all when it finished at once); returns the flow's result.
    int run(const std::function<void()>& start);

public slots:
    void reject() override;

private:
    void showCaption(const QString& caption);

    TOnlineFlow& m_flow;
    QLabel* m_caption;
    QPushButton* m_cancel;
};

// Waits for any of the online updates behind its own progress window.
int RunFlowWithWindow(TOnlineFlow& flow, const std::function<void()>& start, QWidget* parent);
