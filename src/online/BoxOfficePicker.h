#pragma once

#include "online/BoxOfficeDownload.h"
#include "online/BoxOfficeSearchResult.h"

#include <QObject>
#include <QTimer>

#include <optional>

class TUserPrompt;

// The box-office picker without its window: the candidates, the English
// title to search by, what may be clicked, and the countdown that cancels the
// picker by itself when the collector is away (a batch must not wait forever).
// The window shows this state and forwards the clicks; it runs the search and
// the download with their own progress dialogs and hands the outcome back.
class TBoxOfficePickerModel : public QObject {
    Q_OBJECT

public:
    enum TResult { Open = 0, Chosen = 1, Cancelled = 2 };

    explicit TBoxOfficePickerModel(QObject* parent = nullptr);

    // "搜索影片票房信息"
    static QString BaseCaption();
    // "浏览该片 Box Office Mojo页面"
    static QString BrowseCaption();

    // Opens the picker: the settings file decides the beep and the countdown
    // ("DownLoadFilmInfo": BoxofficeBeep, BoxofficeCancel, BoxofficeSec).
    void start(const QString& englishTitle, const TBoxOfficeSearchResultList& rows);
    // Closes with Cancel (result 2).
    void cancel();
    // Closes with OK: the chosen film's gross was downloaded (result 1).
    void accept(const TBoxOfficeGross& gross);

    int result() const { return m_result; }
    const TBoxOfficeGross& gross() const { return m_gross; }
    QString caption() const { return m_caption; }
    bool beepOnOpen() const { return m_beep; }
    bool isCountingDown() const { return m_countdown; }

    const TBoxOfficeSearchResultList& rows() const { return m_rows; }
    // A search's results replace the rows.
    void setRows(const TBoxOfficeSearchResultList& rows);
    QString englishTitle() const { return m_englishTitle; }
    void setEnglishTitle(const QString& title);
    bool canSearch() const { return !m_englishTitle.trimmed().isEmpty(); }
    // The download and browse buttons.
    bool hasRows() const { return !m_rows.isEmpty(); }

    // One second of the countdown: the caption counts BoxofficeSec − 1 down
    // to 0, and the tick after that closes the picker with Cancel.
    void tick();
    // The collector did something: the countdown stops, the caption returns.
    void touch();

    // The row to download (selected is the list's current row, -1 for none);
    // with rows but none selected the collector is told to choose one.
    std::optional<TBoxOfficeSearchResult> rowToDownload(int selected, TUserPrompt& prompt);
    // The title to search by; empty after telling the collector to enter one.
    QString titleToSearch(TUserPrompt& prompt);

signals:
    void captionChanged(const QString& caption);
    // Rows or title changed: what may be clicked may have changed.
    void stateChanged();
    void finished(int result);

private:
    void setCaption(const QString& caption);
    void close(int result);

    QTimer m_timer;
    bool m_countdown = false;
    int m_seconds = 15;
    int m_ticks = 0;
    bool m_beep = false;
    QString m_caption;
    QString m_englishTitle;
    TBoxOfficeSearchResultList m_rows;
    TBoxOfficeGross m_gross;
    int m_result = Open;
};
