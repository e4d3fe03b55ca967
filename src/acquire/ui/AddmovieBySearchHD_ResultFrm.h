#pragma once

#include <QDialog>
#include <QStringList>

// "共 n 部影片资料添加成功": the titles the disk scan added since its window opened.
class TAddmovieBySearchHD_ResultFrm : public QDialog {
    Q_OBJECT

public:
    TAddmovieBySearchHD_ResultFrm(const QStringList& titles, QWidget* parent);

    static void Show(QWidget* parent, const QStringList& titles);
};
