#pragma once

#include <QDialog>

#include <functional>

class QListWidget;
class TUserPrompt;

// "请选择或手工输入搜索文件夹": the search paths and the exclusions, each a list
// the collector fills by browsing or typing. "确定" leaves both joined with "|".
class TAddMovieBySearchHD_DirFrm : public QDialog {
    Q_OBJECT

public:
    // Browses for a folder from a start folder; empty when cancelled.
    using TFolderChooser = std::function<QString(QWidget* parent, const QString& start)>;
    // Types a folder; empty when cancelled.
    using TPathTyper = std::function<QString(QWidget* parent)>;

    TAddMovieBySearchHD_DirFrm(TUserPrompt& prompt, const QString& settingsFile,
                               const QString& searchText, const QString& excludeText,
                               QWidget* parent);

    void setChoosers(TFolderChooser chooseFolder, TPathTyper typePath);

    QString searchText() const;
    QString excludeText() const;

private:
    QWidget* makeList(QListWidget*& list, const QString& title, const QString& chooseCaption,
                      const QString& typeCaption, const QString& namePart);
    void chooseInto(QListWidget* list);
    void typeInto(QListWidget* list);
    void removeFrom(QListWidget* list);
    static void addPath(QListWidget* list, const QString& path);
    static QString joined(const QListWidget* list);

    TUserPrompt& m_prompt;
    QString m_settingsFile;
    TFolderChooser m_chooseFolder;
    TPathTyper m_typePath;
    QListWidget* m_search = nullptr;
    QListWidget* m_exclude = nullptr;
};
