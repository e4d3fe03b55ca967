/*
 * Lists the given titles in a modal window whose title carries their count, with a single OK
 * button; Show builds, runs and discards it in one call.
 */
#include "acquire/ui/AddmovieBySearchHD_ResultFrm.h"

#include "app/ui/UserFont.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TAddmovieBySearchHD_ResultFrm::TAddmovieBySearchHD_ResultFrm(const QStringList& titles,
                                                             QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TAddmovieBySearchHD_ResultFrm"));
    setWindowTitle(QStringLiteral("共 %1 部影片资料添加成功").arg(titles.size()));
    auto* list = new QListWidget(this);
    list->setObjectName(QStringLiteral("lst_Result"));
    list->addItems(titles);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btn_OK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list);
    layout->addWidget(buttons);
    resize(420, 360);
    ApplyUserFont(this);
}

// The temporary dialog lives until exec returns, so the window is gone by the time Show returns;
// an empty list shows a count of 0.
void TAddmovieBySearchHD_ResultFrm::Show(QWidget* parent, const QStringList& titles) {
    TAddmovieBySearchHD_ResultFrm(titles, parent).exec();
}
