/*
 * Builds the strip's row of widgets once and hands them out through getters; it holds no state and
 * sets up no behaviour. The search box and mode come first, then three view radio buttons in one
 * exclusive group, the card-size spin box, the column button, and a sub-widget holding the four
 * page buttons and the page label. Every widget is a child of the strip, or of its page
 * sub-widget, so all of them are destroyed with the strip.
 */
#include "mainwin/ui/FilmListStrip.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

// The member initialisers follow the declaration order in the header, so m_pageStrip exists before
// the body adds page buttons to it.
TFilmListStrip::TFilmListStrip(QWidget* parent)
    : QWidget(parent)
    , m_searchBox(new QLineEdit(this))
    , m_searchMode(new QComboBox(this))
    , m_viewButtons(new QButtonGroup(this))
    , m_cardHeight(new QSpinBox(this))
    , m_columnsButton(new QPushButton(QStringLiteral("自定义表头"), this))
    , m_pageStrip(new QWidget(this)) {
    // Tight spacing: the strip, beside the classification panel, must leave the
    // window narrower than a 1024-pixel screen.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);

    layout->addWidget(new QLabel(QStringLiteral("快速搜索(F3)："), this));
    m_searchBox->setObjectName(QStringLiteral("edt_QuickSearch"));
    m_searchBox->setPlaceholderText(QStringLiteral("片名、拼音首字母、IMDB编号"));
    // With Expanding width between 60 and 220 pixels, the box shrinks before the view buttons and
    // the page buttons do.
    m_searchBox->setMinimumWidth(60);
    m_searchBox->setMaximumWidth(220);
    m_searchBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(m_searchBox);
    m_searchMode->setObjectName(QStringLiteral("cbb_QuickSearch"));
    m_searchMode->addItems(
        {QStringLiteral("片名"), QStringLiteral("导演"), QStringLiteral("演员")});
    layout->addWidget(m_searchMode);
    layout->addSpacing(4);

    const char* names[] = {"rb_CoverView", "rb_ListView", "rb_PageView"};
    const char* captions[] = {"封面视图", "列表视图", "页面视图"};
    // The button ids 0, 1 and 2 follow the order of the arrays, so reordering the arrays changes
    // which id each view reports through the group.
    for (int view = 0; view < 3; ++view) {
        auto* button = new QRadioButton(QString::fromUtf8(captions[view]), this);
        button->setObjectName(QLatin1String(names[view]));
        m_viewButtons->addButton(button, view);
        layout->addWidget(button);
    }
    m_cardHeight->setObjectName(QStringLiteral("se_CoverSize"));
    m_cardHeight->setToolTip(QStringLiteral("调整封面图片显示大小"));
    // Range 1 to 40. Values typed outside it are clamped by the spin box.
    m_cardHeight->setRange(1, 40);
    layout->addWidget(m_cardHeight);
    m_columnsButton->setObjectName(QStringLiteral("btn_SetColList"));
    layout->addWidget(m_columnsButton);
    layout->addStretch(1);

    // The page layout must be installed on m_pageStrip before addPageButton runs, because that
    // function adds each button through m_pageStrip->layout().
    auto* pages = new QHBoxLayout(m_pageStrip);
    pages->setContentsMargins(0, 0, 0, 0);
    pages->setSpacing(2);
    m_firstPage = addPageButton("btn_FirstPage", "首页");
    m_previousPage = addPageButton("btn_PriorPage", "上一页");
    m_nextPage = addPageButton("btn_NextPage", "下一页");
    m_lastPage = addPageButton("btn_LastPage", "末页");
    m_pageLabel = new QLabel(m_pageStrip);
    m_pageLabel->setObjectName(QStringLiteral("lbl_Page"));
    // At least 56 pixels wide, so a short page text does not make the page strip shrink.
    m_pageLabel->setMinimumWidth(56);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    pages->addWidget(m_pageLabel);
    layout->addWidget(m_pageStrip);
}

// The minimum and maximum widths are both set to the caption's advance plus 18. A caption 32
// pixels wide, for example, gives a button that is exactly 50 pixels.
QPushButton* TFilmListStrip::addPageButton(const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromUtf8(caption), m_pageStrip);
    button->setObjectName(QLatin1String(name));
    // Compact: the strip shares its row with the search and the view choice.
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 18);
    button->setMaximumWidth(button->minimumWidth());
    m_pageStrip->layout()->addWidget(button);
    return button;
}
