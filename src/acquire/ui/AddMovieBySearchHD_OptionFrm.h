#pragma once

#include <QDialog>

class QCheckBox;

// "搜索硬盘添加影片参数设置": what the disk scan takes from a film's folder
// besides its media files. "确定" writes the three choices to the settings.
class TAddMovieBySearchHD_OptionFrm : public QDialog {
    Q_OBJECT

public:
    TAddMovieBySearchHD_OptionFrm(const QString& settingsFile, QWidget* parent);

private:
    void save();

    QString m_settingsFile;
    QCheckBox* m_checkNfo;
    QCheckBox* m_checkPoster;
    QCheckBox* m_autoAddCover;
};
