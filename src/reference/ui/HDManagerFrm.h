#pragma once

#include "reference/HardDiskRegister.h"

#include <QDialog>
#include <QHash>

class QAction;
class QLabel;
class QTableWidget;
class TDatabase;
class TUserPrompt;

// The register of the collector's hard disks ("硬盘管理"): the disks in their
// order with brand, capacity and interface, the totals in the status bar, and
// the commands to add, edit, delete and order disks, to visit the brand's
// home page and to edit the brand, capacity and interface lists.
class THDManagerFrm : public QDialog {
    Q_OBJECT

public:
    THDManagerFrm(TDatabase& database, TUserPrompt& prompt, QWidget* parent = nullptr);

    QTableWidget* grid() const { return m_grid; }
    QAction* action(const QString& name) const { return m_actions.value(name); }
    QString statusText(int panel) const;
    int currentId() const;
    void refresh(int focusId = -1);

    void addDisk();
    void editDisk();
    void deleteDisk();
    void moveDisk(bool up);
    void moveDiskTo();
    void visitHomePage();
    void editList(const QString& table);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    QAction* addAction(const char* name, const QString& text, void (THDManagerFrm::*slot)());
    void updateCommands();
    bool openDialog(int id);

    TDatabase& m_db;
    THardDiskRegister m_register;
    TUserPrompt& m_prompt;
    QTableWidget* m_grid = nullptr;
    QList<QLabel*> m_panels;
    QHash<QString, QAction*> m_actions;
    QList<THardDiskRow> m_rows;
};
