/*
 * Holds the box-office picker's state apart from its window: the candidate rows, the English
 * title, the caption and an optional countdown that cancels the picker. start loads the settings
 * and opens the picker. cancel and accept both go through close, which takes effect only once and
 * emits finished. A one-second timer drives tick, which counts the caption down and cancels at the
 * end. touch, called from both click handlers, stops the countdown for good.
 */
#include "online/BoxOfficePicker.h"

#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "app/UserPrompt.h"

TBoxOfficePickerModel::TBoxOfficePickerModel(QObject* parent)
    : QObject(parent)
    , m_caption(BaseCaption()) {
    // Each timeout is one second of the countdown, so BoxofficeSec counts in seconds.
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &TBoxOfficePickerModel::tick);
}

QString TBoxOfficePickerModel::BaseCaption() {
    return QStringLiteral("搜索影片票房信息");
}

QString TBoxOfficePickerModel::BrowseCaption() {
    return QStringLiteral("浏览该片 Box Office Mojo页面");
}

void TBoxOfficePickerModel::start(const QString& englishTitle,
                                  const TBoxOfficeSearchResultList& rows) {
    const TDownloadSettings settings = ReadDownloadSettings(CfgFilePath());
    m_result = Open;
    m_gross = {};
    m_englishTitle = englishTitle;
    m_rows = rows;
    m_beep = settings.boxofficeBeep;
    m_seconds = settings.boxofficeSec;
    m_ticks = 0;
    m_countdown = settings.boxofficeCancel;
    setCaption(BaseCaption());
    // The timer runs only when the settings ask for the automatic cancel; otherwise the picker
    // waits until it is closed.
    if (m_countdown)
        m_timer.start();
    emit stateChanged();
}

void TBoxOfficePickerModel::cancel() {
    close(Cancelled);
}

void TBoxOfficePickerModel::accept(const TBoxOfficeGross& gross) {
    m_gross = gross;
    close(Chosen);
}

void TBoxOfficePickerModel::close(int result) {
    // Only the first close counts. A later cancel, accept or final tick is ignored, and finished
    // is never emitted twice.
    if (m_result != Open)
        return;
    m_timer.stop();
    m_countdown = false;
    m_result = result;
    emit finished(result);
}

void TBoxOfficePickerModel::setRows(const TBoxOfficeSearchResultList& rows) {
    m_rows = rows;
    emit stateChanged();
}

void TBoxOfficePickerModel::setEnglishTitle(const QString& title) {
    if (title == m_englishTitle)
        return;
    m_englishTitle = title;
    emit stateChanged();
}

void TBoxOfficePickerModel::tick() {
    if (!m_countdown || m_result != Open)
        return;
    // With 3 seconds, the captions read 2, 1 and 0, and the fourth tick cancels. A setting of 0
    // cancels on the very first tick.
    if (m_ticks < m_seconds) {
        ++m_ticks;
        setCaption(BaseCaption() + u' ' + QString::number(m_seconds - m_ticks) +
                   QStringLiteral("秒钟后自动取消"));
    } else {
        cancel();
    }
}

void TBoxOfficePickerModel::touch() {
    if (!m_countdown)
        return;
    m_timer.stop();
    m_countdown = false;
    setCaption(BaseCaption());
}

std::optional<TBoxOfficeSearchResult> TBoxOfficePickerModel::rowToDownload(int selected,
                                                                           TUserPrompt& prompt) {
    touch();
    // With no rows there is nothing to choose, so no hint is shown.
    if (m_rows.isEmpty())
        return std::nullopt;
    // Any index outside the list, including -1, counts as no selection.
    if (selected < 0 || selected >= m_rows.size()) {
        prompt.hint(QStringLiteral("请先选择影片！  "));
        return std::nullopt;
    }
    return m_rows.at(selected);
}

QString TBoxOfficePickerModel::titleToSearch(TUserPrompt& prompt) {
    touch();
    const QString title = m_englishTitle.trimmed();
    if (title.isEmpty())
        prompt.hint(QStringLiteral("请输入影片英文片名！"));
    return title;
}

void TBoxOfficePickerModel::setCaption(const QString& caption) {
    // An unchanged caption emits nothing, so the repeated resets to BaseCaption done by touch and
    // start send no signal.
    if (caption == m_caption)
        return;
    m_caption = caption;
    emit captionChanged(caption);
}
