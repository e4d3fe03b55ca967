#pragma once

#include <QWidget>

class QLabel;
struct TFilmBasicInfo;

// The "基本资料" tab: the film's main facts as two columns of labelled values.
class TBasicInfoPage : public QWidget {
    Q_OBJECT

public:
    explicit TBasicInfoPage(QWidget* parent = nullptr);

    void show(const TFilmBasicInfo& info);
    void clear();
    // The value shown beside a caption ("片名", "上映日期", ...); for the tests.
    QString value(const QString& caption) const;

private:
    QList<QLabel*> m_values;
};
