/*
 * Edits two path lists, search and exclude, which are filled by browsing for a folder or typing
 * one and emptied by deleting the selected rows; the caller reads both back joined with "|". The
 * constructor splits the incoming texts on "|" into the lists. makeList builds each group and
 * binds its three buttons to chooseInto, typeInto and removeFrom for that list. Every insertion
 * goes through addPath, which drops empty and duplicate entries. The folder browser and the typing
 * window are held as replaceable functions, so setChoosers can swap either one before the window
 * is shown.
 */
#include "acquire/ui/AddMovieBySearchHD_DirFrm.h"

#include "acquire/ui/AddMovieBySearchHD_Dir_AddFrm.h"
#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "app/UserPrompt.h"
#include "app/ui/UserFont.h"
#include "platform/IniFile.h"
#include "platform/PathUtils.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TAddMovieBySearchHD_DirFrm::TAddMovieBySearchHD_DirFrm(TUserPrompt& prompt,
                                                       const QString& settingsFile,
                                                       const QString& searchText,
                                                       const QString& excludeText, QWidget* parent)
    : QDialog(parent)
    , m_prompt(prompt)
    , m_settingsFile(settingsFile) {
    setObjectName(QStringLiteral("TAddMovieBySearchHD_DirFrm"));
    setWindowTitle(QStringLiteral("请选择或手工输入搜索文件夹"));
    // The default browser shows only folders and opens at the start folder that chooseInto passes
    // in.
    m_chooseFolder = [](QWidget* owner, const QString& start) {
        return QFileDialog::getExistingDirectory(owner, QStringLiteral("请选择搜索目录"), start,
                                                 QFileDialog::ShowDirsOnly);
    };
    // The default typer opens the typing window, which accepts only an existing folder; a cancel
    // becomes an empty string, which typeInto ignores.
    m_typePath = [this](QWidget* owner) {
        return TAddMovieBySearchHD_Dir_AddFrm::Ask(owner, m_prompt).value_or(QString());
    };

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makeList(m_search, QStringLiteral("搜索路径列表"),
                               QStringLiteral("选择搜索路径"), QStringLiteral("输入搜索路径"),
                               QStringLiteral("Search")));
    layout->addWidget(makeList(m_exclude, QStringLiteral("例外路径列表"),
                               QStringLiteral("选择例外路径"), QStringLiteral("输入例外路径"),
                               QStringLiteral("Exclude")));
    for (const QString& path : searchText.split(u'|', Qt::SkipEmptyParts))
        addPath(m_search, path.trimmed());
    for (const QString& path : excludeText.split(u'|', Qt::SkipEmptyParts))
        addPath(m_exclude, path.trimmed());

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("btn_OK"));
    cancel->setObjectName(QStringLiteral("btn_Cancel"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(560, 460);
    ApplyUserFont(this);
}

// An empty function keeps the current chooser, so a caller may replace just one of the two.
void TAddMovieBySearchHD_DirFrm::setChoosers(TFolderChooser chooseFolder, TPathTyper typePath) {
    if (chooseFolder)
        m_chooseFolder = std::move(chooseFolder);
    if (typePath)
        m_typePath = std::move(typePath);
}

// list is an out parameter: the member pointer is set here, so m_search and m_exclude are valid
// only after both makeList calls in the constructor. namePart builds object names such as
// lst_SearchPath and btn_ChooseSearch.
QWidget* TAddMovieBySearchHD_DirFrm::makeList(QListWidget*& list, const QString& title,
                                              const QString& chooseCaption,
                                              const QString& typeCaption, const QString& namePart) {
    auto* group = new QGroupBox(title, this);
    list = new QListWidget(group);
    list->setObjectName(QStringLiteral("lst_%1Path").arg(namePart));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* choose = new QPushButton(chooseCaption, group);
    auto* type = new QPushButton(typeCaption, group);
    auto* remove = new QPushButton(QStringLiteral("从列表中删除"), group);
    choose->setObjectName(QStringLiteral("btn_Choose%1").arg(namePart));
    type->setObjectName(QStringLiteral("btn_Type%1").arg(namePart));
    remove->setObjectName(QStringLiteral("btn_Remove%1").arg(namePart));
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(choose);
    buttons->addWidget(type);
    buttons->addWidget(remove);
    buttons->addStretch();
    auto* row = new QHBoxLayout(group);
    row->addWidget(list, 1);
    row->addLayout(buttons);
    // A copy of the pointer is captured rather than the reference to the member, so each lambda
    // stays bound to its own list.
    QListWidget* target = list;
    connect(choose, &QPushButton::clicked, this, [this, target] { chooseInto(target); });
    connect(type, &QPushButton::clicked, this, [this, target] { typeInto(target); });
    connect(remove, &QPushButton::clicked, this, [this, target] { removeFrom(target); });
    return group;
}

// The browser starts at Options/DefaultDir from the settings file. Once a folder is chosen it is
// written back there, so the next browse starts at it; a cancel leaves the setting unchanged.
void TAddMovieBySearchHD_DirFrm::chooseInto(QListWidget* list) {
    TIniFile ini(m_settingsFile, SystemAnsiCodePage());
    const QString start =
        ini.ReadString(QStringLiteral("Options"), QStringLiteral("DefaultDir"), QString());
    const QString chosen = m_chooseFolder(this, start);
    if (chosen.isEmpty())
        return;
    // The entry is stored with platform separators, and addPath compares duplicates in this same
    // form.
    const QString folder = ToPlatformSeparators(chosen);
    ini.WriteString(QStringLiteral("Options"), QStringLiteral("DefaultDir"), folder);
    addPath(list, folder);
}

void TAddMovieBySearchHD_DirFrm::typeInto(QListWidget* list) {
    const QString typed = m_typePath(this);
    if (!typed.isEmpty())
        addPath(list, typed);
}

// Deleting a QListWidgetItem also takes it out of its list, so qDeleteAll of the selection is the
// whole removal.
void TAddMovieBySearchHD_DirFrm::removeFrom(QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty()) {
        m_prompt.hint(QStringLiteral("请至少选择一项需要删除的路径！"));
        return;
    }
    qDeleteAll(selected);
}

// Duplicates are found by exact, case-sensitive text, so "D:\Films" and "d:\films" both stay. The
// icon is looked up with slash separators, while the shown text keeps the path as given.
void TAddMovieBySearchHD_DirFrm::addPath(QListWidget* list, const QString& path) {
    if (path.isEmpty() || !list->findItems(path, Qt::MatchExactly).isEmpty())
        return;
    const QFileIconProvider icons;
    list->addItem(new QListWidgetItem(icons.icon(QFileInfo(ToSlashSeparators(path))), path));
}

// Rows are joined in display order; an empty list gives an empty string.
QString TAddMovieBySearchHD_DirFrm::joined(const QListWidget* list) {
    QStringList paths;
    for (int row = 0; row < list->count(); ++row)
        paths << list->item(row)->text();
    return paths.join(u'|');
}

QString TAddMovieBySearchHD_DirFrm::searchText() const {
    return joined(m_search);
}

QString TAddMovieBySearchHD_DirFrm::excludeText() const {
    return joined(m_exclude);
}
