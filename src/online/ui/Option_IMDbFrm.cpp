/*
 * Lists the addresses from the IMDb address file, times a request to each in one round and lets
 * the user pick one. startTest resets every row and creates one test job per address. Each job's
 * finished signal calls onAnswer with its row, which fills that row and counts down m_waiting; the
 * last answer re-enables "测速" and selects the fastest address. choose returns the selected address
 * through accept.
 */
#include "online/ui/Option_IMDbFrm.h"

#include "app/UserPrompt.h"
#include "app/ui/UserFont.h"
#include "online/HttpIMDBTestThread.h"
#include "online/ImdbAddressList.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Column indexes of the list; the third, MillisecondsColumn, is declared in the header so code
// outside this dialog can read it.
constexpr int AddressColumn = 0;
constexpr int TimeColumn = 1;

// Creates a push button with a UTF-8 caption and an object name, owned by parent.
QPushButton* Button(const char* caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace

TOption_IMDbFrm::TOption_IMDbFrm(TUserPrompt& prompt, const QString& imdbAddressPath,
                                 QWidget* parent)
    : QDialog(parent)
    , m_prompt(prompt)
    , m_list(new QTreeWidget(this))
    , m_test(Button("测速", "btn_Test", this)) {
    setObjectName(QStringLiteral("TOption_IMDbFrm"));
    setWindowTitle(QStringLiteral("IMDb访问速度测试"));
    m_list->setObjectName(QStringLiteral("lv_IMDbUrl"));
    m_list->setColumnCount(3);
    m_list->setHeaderLabels(
        {QStringLiteral("IMDB链接"), QStringLiteral("访问速度"), QStringLiteral("ms")});
    // The hidden column holds the plain number of milliseconds beside the shown text, -1 when
    // there was no answer.
    m_list->setColumnHidden(MillisecondsColumn, true);
    m_list->setRootIsDecorated(false);
    m_list->header()->setSectionResizeMode(AddressColumn, QHeaderView::Stretch);
    m_list->setMinimumSize(420, 220);

    // The file is ensured before it is read, so the list comes from whatever file
    // EnsureImdbAddressFile leaves at the path; each URL becomes a row with empty time columns.
    EnsureImdbAddressFile(imdbAddressPath);
    for (const QString& url : ReadImdbAddresses(imdbAddressPath).urls)
        m_list->addTopLevelItem(new QTreeWidgetItem(QStringList{url, QString(), QString()}));

    auto* use = Button("选用", "btn_Use", this);
    auto* cancel = Button("取消", "btn_Cancel", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_test);
    buttons->addStretch();
    buttons->addWidget(use);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);

    connect(m_test, &QPushButton::clicked, this, &TOption_IMDbFrm::startTest);
    connect(use, &QPushButton::clicked, this, &TOption_IMDbFrm::choose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyUserFont(this);
}

void TOption_IMDbFrm::startTest() {
    const int rows = m_list->topLevelItemCount();
    if (rows == 0)
        return;
    // The button stays disabled until every row has answered, so a second round cannot start while
    // m_waiting still counts the first.
    m_test->setEnabled(false);
    m_list->clearSelection();
    // Every row starts as -1. Clearing the selection makes choose refuse until the test selects a
    // row or the user picks one.
    m_times = QList<qint64>(rows, -1);
    m_waiting = rows;
    for (int row = 0; row < rows; ++row) {
        QTreeWidgetItem* item = m_list->topLevelItem(row);
        item->setText(TimeColumn, QString());
        item->setText(MillisecondsColumn, QString());
        auto* job = new THttpIMDBTestThread(this, item->text(AddressColumn));
        // The row index is captured by value, so answers may arrive in any order; this relies on
        // the rows not changing during a round.
        connect(job, &THttpJob::finished, this,
                [this, row](const TFetchResult& result) { onAnswer(row, result); });
    }
}

void TOption_IMDbFrm::onAnswer(int row, const TFetchResult& result) {
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    // A failed request stores -1: answers of 120 ms, a failure and 80 ms give times {120, -1, 80}
    // and texts "120ms", "无法访问", "80ms".
    m_times[row] = result.ok() ? result.elapsedMs : -1;
    item->setText(TimeColumn, result.ok() ? QStringLiteral("%1ms").arg(result.elapsedMs)
                                          : QStringLiteral("无法访问"));
    item->setText(MillisecondsColumn, QString::number(m_times[row]));
    // Only the last answer goes past here: with three rows m_waiting runs 3, 2, 1, 0.
    if (--m_waiting > 0)
        return;
    m_test->setEnabled(true);
    // FastestAddress picks from m_times; a negative result leaves nothing selected.
    const int fastest = FastestAddress(m_times);
    if (fastest >= 0)
        m_list->setCurrentItem(m_list->topLevelItem(fastest));
    emit testFinished();
}

void TOption_IMDbFrm::choose() {
    const QTreeWidgetItem* item = m_list->currentItem();
    // A current item is not enough; it must also be selected, since a test round clears the
    // selection.
    if (!item || !item->isSelected()) {
        m_prompt.hint(QStringLiteral("请选择希望使用的IMDB链接！"));
        return;
    }
    m_chosen = item->text(AddressColumn);
    accept();
}
