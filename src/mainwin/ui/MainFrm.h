#pragma once

#include <QMainWindow>

class TDataFrm;
class QLabel;

// The main window. For now it shows which catalogue is open and how many films
// it holds; the film views, trees and commands grow into it.
class TmainFrm : public QMainWindow {
    Q_OBJECT

public:
    explicit TmainFrm(TDataFrm& data, QWidget* parent = nullptr);

    // Brings the window to the front (a second start of the program asks this).
    void raiseToFront();

private:
    void showCatalogueSummary();

    TDataFrm& m_data;
    QLabel* m_summary;
};
