/*
 * The tab is a grid of caption and value labels, one pair for each entry of Captions. show() fills
 * the values from Values(), pairing the two lists by index, so both must keep the same order and
 * length. value() finds a caption's index and reads the matching label.
 */
#include "mainwin/ui/BasicInfoPage.h"

#include "mainwin/FilmDetails.h"

#include <QGridLayout>
#include <QLabel>

namespace {
// Caption and value pairs in their order on the page, filled column by column.
const char* const Captions[] = {"片名",     "年份",     "中文名", "英文名", "简介", "出品公司",
                                "官方主页", "上映日期", "地区",   "对白",   "类型", "时长",
                                "画面比例", "声音",     "颜色",   "MPAA",   "香港"};
constexpr int FieldCount = int(std::size(Captions));
// With 17 fields, fields 0–8 go into grid columns 0–1 and fields 9–16 into columns 2–3, so the
// second column ends one row short.
constexpr int RowsPerColumn = 9;

QStringList Values(const TFilmBasicInfo& info) {
    QString release = info.releaseDate;
    // The country is added in brackets only when it is known. trimmed() then drops the leading
    // space when there is no date, giving "（country）" alone.
    if (!info.releaseCountry.isEmpty())
        release += QStringLiteral(" （") + info.releaseCountry + QStringLiteral("）");
    return {info.title,   info.year,    info.titleCn,      info.titleEn, info.outline,
            info.company, info.website, release.trimmed(), info.country, info.language,
            info.genre,   info.runtime, info.aspectRatio,  info.sound,   info.color,
            info.mpaa,    info.hk};
}
} // namespace

TBasicInfoPage::TBasicInfoPage(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("tab_BasicInfo"));
    auto* grid = new QGridLayout(this);
    grid->setVerticalSpacing(3);
    for (int i = 0; i < FieldCount; ++i) {
        const int row = i % RowsPerColumn;
        const int column = (i / RowsPerColumn) * 2;
        auto* caption = new QLabel(QString::fromUtf8(Captions[i]) + QStringLiteral("："), this);
        caption->setAlignment(Qt::AlignRight | Qt::AlignTop);
        auto* value = new QLabel(this);
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setWordWrap(true);
        // The ignored horizontal policy lets a long value wrap to the column's width instead of
        // widening the page.
        value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        grid->addWidget(caption, row, column);
        grid->addWidget(value, row, column + 1);
        m_values << value;
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // The empty row under the last pair takes the spare height, which keeps the pairs at the top.
    grid->setRowStretch(RowsPerColumn, 1);
}

void TBasicInfoPage::show(const TFilmBasicInfo& info) {
    const QStringList values = Values(info);
    for (int i = 0; i < FieldCount; ++i)
        m_values[i]->setText(values.value(i));
}

void TBasicInfoPage::clear() {
    for (QLabel* value : std::as_const(m_values))
        value->clear();
}

// Captions are compared without the "：" that the labels show. An unknown caption returns an empty
// text.
QString TBasicInfoPage::value(const QString& caption) const {
    for (int i = 0; i < FieldCount; ++i)
        if (caption == QString::fromUtf8(Captions[i]))
            return m_values[i]->text();
    return {};
}
