/*
 * Lists the hard disks of m_register in a grid with a toolbar, a right-click menu of the same
 * commands, and three status panels of totals. build creates each command as a named QAction in
 * m_actions, and updateCommands enables them from the current row. Each change goes through
 * m_register, or through a dialog that writes the disk. refresh then reads every row again and
 * keeps the changed disk current by ID. The brand, capacity and interface lists open in
 * TDictionaryListFrm, after which the grid is read again so renamed entries show.
 */
#include "reference/ui/HDManagerFrm.h"

#include "app/Failure.h"
#include "app/UserPrompt.h"
#include "platform/Shell.h"
#include "reference/DictionaryTable.h"
#include "reference/Refusal.h"
#include "reference/ui/DictionaryListFrm.h"
#include "reference/ui/HDManagerPropertyFrm.h"
#include "reference/ui/HDManager_MoveToFrm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// The fourteen titles, in the order Cells gives the values.
const char* const Columns[] = {"序号",     "卷标", "品牌", "容量",   "单位", "接口", "型号",
                               "购买日期", "质保", "价格", "经销商", "SN码", "PN码", "备注"};

QStringList Cells(const THardDiskRow& row) {
    const THardDisk& d = row.disk;
    return {QString::number(d.sortNo),
            d.name,
            row.brand,
            row.capacity,
            row.unit,
            row.interfaceType,
            d.model,
            d.purchaseDate.isValid() ? d.purchaseDate.toString(QStringLiteral("yyyy-MM-dd"))
                                     : QString(),
            d.warranty,
            d.price,
            d.vendors,
            d.sn,
            d.pn,
            d.remarks};
}

} // namespace

THDManagerFrm::THDManagerFrm(TDatabase& database, TUserPrompt& prompt, QWidget* parent)
    : QDialog(parent)
    , m_db(database)
    , m_register(database)
    , m_prompt(prompt) {
    setWindowTitle(QStringLiteral("硬盘管理"));
    setObjectName(QStringLiteral("HDManagerFrm"));
    build();
    refresh();
}

QAction* THDManagerFrm::addAction(const char* name, const QString& text,
                                  void (THDManagerFrm::*slot)()) {
    // Owned by the window, its parent.
    auto* action = new QAction(text, this);
    action->setObjectName(QStringLiteral("act_") + QLatin1String(name));
    // A null slot leaves the connection to the caller, which uses a lambda for commands that take
    // arguments.
    if (slot)
        connect(action, &QAction::triggered, this, slot);
    // updateCommands looks actions up by this name.
    m_actions.insert(QLatin1String(name), action);
    return action;
}

void THDManagerFrm::build() {
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("Ribbon"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QList<QAction*> menuActions;
    // Each group ends with a separator on the bar and a null entry in menuActions, which the
    // context menu turns into a separator.
    const auto group = [&](std::initializer_list<QAction*> actions) {
        for (QAction* action : actions) {
            bar->addAction(action);
            menuActions << action;
        }
        bar->addSeparator();
        menuActions << nullptr;
    };
    group({addAction("Add", QStringLiteral("增加"), &THDManagerFrm::addDisk),
           addAction("Edit", QStringLiteral("修改"), &THDManagerFrm::editDisk),
           addAction("Delete", QStringLiteral("删除"), &THDManagerFrm::deleteDisk)});
    QAction* up = addAction("Up", QStringLiteral("上移"), nullptr);
    QAction* down = addAction("Down", QStringLiteral("下移"), nullptr);
    connect(up, &QAction::triggered, this, [this] { moveDisk(true); });
    connect(down, &QAction::triggered, this, [this] { moveDisk(false); });
    group({up, down, addAction("MoveTo", QStringLiteral("移动到..."), &THDManagerFrm::moveDiskTo)});
    QAction* excel = addAction("ExportExcel", QStringLiteral("导出 Excel"), nullptr);
    // Never enabled: updateCommands does not touch this action.
    excel->setEnabled(false);
    excel->setToolTip(QStringLiteral("导出 Excel\n此功能将在以后的版本中提供"));
    group({excel,
           addAction("HomePage", QStringLiteral("访问厂商主页"), &THDManagerFrm::visitHomePage)});
    const std::pair<const char*, const char*> lists[] = {{"Brands", "DICT_HD_BRAND"},
                                                         {"Capacities", "DICT_HD_CAPACITY"},
                                                         {"Interfaces", "DICT_HD_INTERFACETYPE"}};
    const QString captions[] = {QStringLiteral("品牌设置"), QStringLiteral("容量设置"),
                                QStringLiteral("接口类型设置")};
    QList<QAction*> listActions;
    for (int i = 0; i < 3; ++i) {
        QAction* action = addAction(lists[i].first, captions[i], nullptr);
        // The lambda captures its own table name, so each action opens its own list.
        connect(action, &QAction::triggered, this,
                [this, table = QLatin1String(lists[i].second)] { editList(table); });
        listActions << action;
    }
    group({listActions[0], listActions[1], listActions[2]});
    QAction* exit = addAction("Exit", QStringLiteral("退出"), nullptr);
    connect(exit, &QAction::triggered, this, &QDialog::reject);
    // Exit is added to the bar outside any group, so the context menu does not offer it.
    bar->addAction(exit);

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("cxGrid"));
    m_grid->setColumnCount(int(std::size(Columns)));
    QStringList titles;
    for (const char* title : Columns)
        titles << QString::fromUtf8(title);
    m_grid->setHorizontalHeaderLabels(titles);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->viewport()->installEventFilter(this);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // menuActions is copied into the lambda here, after every group was added.
    connect(m_grid, &QTableWidget::customContextMenuRequested, this,
            [this, menuActions](const QPoint& at) {
                QMenu menu(this);
                for (QAction* action : menuActions)
                    if (action)
                        menu.addAction(action);
                    else
                        menu.addSeparator();
                menu.exec(m_grid->viewport()->mapToGlobal(at));
            });
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this] { updateCommands(); });
    // Double-click edits, as the toolbar's edit command does.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { editDisk(); });

    auto* status = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        auto* panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(QFrame::StyledPanel);
        status->addWidget(panel, 1);
        m_panels << panel;
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(m_grid, 1);
    layout->addLayout(status);
    resize(900, 520);
}

QString THDManagerFrm::statusText(int panel) const {
    // value gives null for a panel index out of range, so that reads as an empty text.
    return m_panels.value(panel) ? m_panels[panel]->text() : QString();
}

int THDManagerFrm::currentId() const {
    const int row = m_grid->currentRow();
    return row >= 0 && row < m_rows.size() ? m_rows[row].disk.id : 0;
}

void THDManagerFrm::refresh(int focusId) {
    RunCommand(m_prompt, QStringLiteral("无法读取硬盘资料。"), [&] {
        // focusId -1 keeps the disk that was current, by ID.
        const int keep = focusId >= 0 ? focusId : currentId();
        m_rows = m_register.rows();
        // Blocks currentCellChanged while refilling, so updateCommands runs once, after the
        // reload.
        const QSignalBlocker quiet(m_grid);
        m_grid->setRowCount(int(m_rows.size()));
        int current = m_rows.isEmpty() ? -1 : 0;
        for (int r = 0; r < m_rows.size(); ++r) {
            const QStringList cells = Cells(m_rows[r]);
            for (int c = 0; c < cells.size(); ++c)
                m_grid->setItem(r, c, new QTableWidgetItem(cells[c]));
            if (m_rows[r].disk.id == keep)
                current = r;
        }
        // The kept disk becomes current, or the first disk when it is gone; -1 when there are
        // none.
        m_grid->setCurrentCell(current, 0);
        // Fitted after the cells are set, so widths follow the new texts.
        m_grid->resizeColumnsToContents();
        const QStringList panels = m_register.totals().panels();
        for (int i = 0; i < m_panels.size(); ++i)
            m_panels[i]->setText(panels.value(i));
    });
    updateCommands();
}

void THDManagerFrm::updateCommands() {
    const int row = m_grid->currentRow();
    const bool any = row >= 0 && row < m_rows.size();
    m_actions[QStringLiteral("Edit")]->setEnabled(any);
    m_actions[QStringLiteral("Delete")]->setEnabled(any);
    // E.g. with one disk, edit and delete are on, but move-to, up and down are off.
    m_actions[QStringLiteral("MoveTo")]->setEnabled(any && m_rows.size() > 1);
    m_actions[QStringLiteral("Up")]->setEnabled(any && m_rows.size() > 1 && row > 0);
    m_actions[QStringLiteral("Down")]->setEnabled(any && m_rows.size() > 1 &&
                                                  row < m_rows.size() - 1);
    // any guards the index, so m_rows[row] is read only for a real row; a blank page address
    // disables the command.
    m_actions[QStringLiteral("HomePage")]->setEnabled(any &&
                                                      !m_rows[row].homePage.trimmed().isEmpty());
}

bool THDManagerFrm::openDialog(int id) {
    // The property dialog gets the database and writes the disk itself; on OK, its written ID
    // becomes current.
    THDManagerPropertyFrm dialog(m_db, m_prompt, id, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    refresh(dialog.writtenId());
    return true;
}

void THDManagerFrm::addDisk() {
    openDialog(0);
}

void THDManagerFrm::editDisk() {
    if (const int id = currentId())
        openDialog(id);
}

void THDManagerFrm::deleteDisk() {
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_rows.size())
        return;
    // A reference into m_rows; it stays valid because m_rows is not replaced until the refresh
    // below.
    const THardDisk& disk = m_rows[row].disk;
    // Here the collector is asked first; a refusal from the register comes after the answer.
    if (!m_prompt.askYesNo(QStringLiteral("提示"),
                           QStringLiteral("是否确认删除卷标为：“%1”的硬盘资料？\r\n\r\n"
                                          "请注意：删除后资料将无法恢复。")
                               .arg(disk.name)))
        return;
    try {
        m_register.remove(disk.id);
    } catch (const TRefusal& refusal) {
        m_prompt.hint(refusal.text());
        return;
    } catch (const std::exception& error) {
        ReportFailure(m_prompt, QStringLiteral("无法删除硬盘资料。"), error);
        return;
    }
    // Focuses the disk after the deleted one, else the one before, from the list still held from
    // before the delete; deleting the only disk passes -1.
    refresh(row + 1 < m_rows.size() ? m_rows[row + 1].disk.id
                                    : (row > 0 ? m_rows[row - 1].disk.id : -1));
}

void THDManagerFrm::moveDisk(bool up) {
    const int id = currentId();
    // id 0 means no disk is current; the grid is read again only when the move did not fail.
    if (id && RunCommand(m_prompt, QStringLiteral("无法移动。"), [&] { m_register.move(id, up); }))
        refresh(id);
}

void THDManagerFrm::moveDiskTo() {
    const int id = currentId();
    if (!id)
        return;
    THDManager_MoveToFrm dialog(int(m_rows.size()), m_prompt, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (RunCommand(m_prompt, QStringLiteral("无法移动。"),
                   [&] { m_register.moveTo(id, dialog.target()); }))
        refresh(id);
}

void THDManagerFrm::visitHomePage() {
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_rows.size())
        return;
    const QString url = BrandHomePageUrl(m_rows[row].homePage);
    // Only web addresses open: a page field holding anything else is not run.
    if (url.isEmpty()) {
        m_prompt.hint(QStringLiteral("“%1”不是网址，只能打开以 http:// 或 https:// 开头的网址！")
                          .arg(m_rows[row].homePage.trimmed()));
        return;
    }
    // A non-empty text from OpenUrlProblem is shown as a hint.
    if (const QString problem = OpenUrlProblem(url); !problem.isEmpty())
        m_prompt.hint(problem);
}

void THDManagerFrm::editList(const QString& table) {
    // The list window works on the same database and commits each change itself; exec blocks until
    // it closes.
    TDictionaryListFrm list(m_db, *FindDictionaryTable(table), m_prompt, this);
    list.exec();
    // The grid is read again in any case, as it shows brand, capacity and interface names from
    // those lists.
    refresh();
}

bool THDManagerFrm::eventFilter(QObject* watched, QEvent* event) {
    // The wheel walks the disks, as in the other reference lists.
    if (watched == m_grid->viewport() && event->type() == QEvent::Wheel && !m_rows.isEmpty()) {
        // Same stepping as the other lists: a negative delta goes down a row, and the result is
        // held in 0..count-1. Unlike DictionaryListFrm, no table setting switches it off.
        const int step = static_cast<QWheelEvent*>(event)->angleDelta().y() < 0 ? 1 : -1;
        m_grid->setCurrentCell(qBound(0, m_grid->currentRow() + step, int(m_rows.size()) - 1), 0);
        // Returning true stops the grid from scrolling as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
