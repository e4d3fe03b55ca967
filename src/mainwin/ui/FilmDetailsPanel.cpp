#include "mainwin/ui/FilmDetailsPanel.h"

#include "mainwin/FilmListModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TFilmDetailsPanel::TFilmDetailsPanel(QWidget* parent)
    : QFrame(parent)
    , m_cover(new QLabel(this))
    , m_title(new QLabel(this))
    , m_facts(new QLabel(this))
    , m_outline(new QLabel(this)) {
    setObjectName(QStringLiteral("advPnl_Details"));
    setFrameShape(QFrame::StyledPanel);
    m_cover->setFixedSize(130, 190);
    m_cover->setAlignment(Qt::AlignCenter);
    m_title->setObjectName(QStringLiteral("lbl_Title"));
    QFont titleFont = m_title->font();
    titleFont.setPointSize(11);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    for (QLabel* label : {m_title, m_facts, m_outline}) {
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    m_outline->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);

    auto* text = new QVBoxLayout;
    text->addWidget(m_title);
    text->addWidget(m_facts);
    text->addWidget(m_outline, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_cover, 0, Qt::AlignTop);
    layout->addLayout(text, 1);
}

void TFilmDetailsPanel::showFilm(const TFilmListModel& model, int row) {
    auto field = [&](const char* name) {
        const int column = model.columnOfField(QLatin1String(name));
        return column < 0 ? QString() : model.index(row, column).data().toString();
    };
    const QImage cover = model.index(row, 0).data(TFilmListModel::CoverRole).value<QImage>();
    if (cover.isNull())
        m_cover->setText(QStringLiteral("无封面"));
    else
        m_cover->setPixmap(QPixmap::fromImage(
            cover.scaled(m_cover->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));

    QString title = field("TITLE");
    if (!field("FILMYEAR").isEmpty())
        title += QStringLiteral(" (") + field("FILMYEAR") + u')';
    m_title->setText(title);
    QStringList facts;
    auto addFact = [&](const char* caption, const char* name) {
        const QString value = field(name);
        if (!value.isEmpty())
            facts << QString::fromUtf8(caption) + value;
    };
    addFact("中文名：", "TITLE_CN");
    addFact("英文名：", "TITLE_EN");
    addFact("类型：", "DIS_GENRE");
    addFact("地区：", "COUNTRY");
    addFact("导演：", "DIS_DIRECTOR");
    addFact("主演：", "DIS_PERSONATOR");
    addFact("IMDB评分：", "IMDBRATING");
    addFact("媒体：", "MEDIA");
    addFact("保存路径：", "SAVEDIR");
    m_facts->setText(facts.join(u'\n'));
    m_outline->setText(field("PLOTOUTLINE"));
}

void TFilmDetailsPanel::clear() {
    m_cover->clear();
    m_title->clear();
    m_facts->clear();
    m_outline->clear();
}

QString TFilmDetailsPanel::titleText() const {
    return m_title->text();
}
