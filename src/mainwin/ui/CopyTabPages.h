#pragma once

#include <QObject>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QWidget;
class TDatabase;

// The five tabs about the film's copy ("媒体规格", "媒体文件", "观看记录",
// "NFO信息", "备注"). The detail panel holds two sets, one per page control,
// each with its own controls and column widths.
class TCopyTabPages : public QObject {
    Q_OBJECT

public:
    enum Page { MediaData, MediaFiles, WatchRecords, Nfo, Notes, PageCount };

    // The suffix tells the two sets' object names apart ("1", "2").
    TCopyTabPages(const QString& suffix, QWidget* parent);

    QWidget* page(int page) const { return m_pages[page]; }
    static QString caption(int page);

    void load(int page, TDatabase& database, int filmId);
    void clear();

    QTreeWidget* audioList() const { return m_audio; }
    QTreeWidget* fileList() const { return m_files; }

signals:
    void changeSaveDirRequested();

private:
    QWidget* buildMediaData(QWidget* parent);
    QWidget* buildMediaFiles(QWidget* parent);
    QWidget* buildWatchRecords(QWidget* parent);
    QPlainTextEdit* buildText(const QString& name, QWidget* parent);
    void loadMediaData(TDatabase& database, int filmId);
    void loadMediaFiles(TDatabase& database, int filmId);
    void loadWatchRecords(TDatabase& database, int filmId);

    QString m_suffix;
    QWidget* m_pages[PageCount] = {};
    QList<QLabel*> m_mediaValues;
    QTreeWidget* m_audio = nullptr;
    QLabel* m_saveDir = nullptr;
    QTreeWidget* m_files = nullptr;
    QTreeWidget* m_watch = nullptr;
    QPlainTextEdit* m_nfo = nullptr;
    QPlainTextEdit* m_notes = nullptr;
};
