#include "app/ui/UserFont.h"

#include "app/AppGlobals.h"
#include "app/Settings.h"

#include <QFont>
#include <QWidget>

namespace {

const QString YaHei = QStringLiteral("微软雅黑");
const QString SongTi = QStringLiteral("宋体");

constexpr int DesignedPointSize = 8;
constexpr int ShownPointSize = 9;

// The faces are named as Windows names them. Elsewhere (and on a Windows
// without them) Qt falls back through these faces, whichever is installed.
void RegisterSubstitutions() {
    if (QFont::substitutes(YaHei).isEmpty())
        QFont::insertSubstitutions(
            YaHei, {QStringLiteral("Microsoft YaHei"), QStringLiteral("WenQuanYi Micro Hei"),
                    QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
                    QStringLiteral("Droid Sans Fallback")});
    if (QFont::substitutes(SongTi).isEmpty())
        QFont::insertSubstitutions(
            SongTi, {QStringLiteral("SimSun"), QStringLiteral("AR PL UMing CN"),
                     QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Source Han Serif SC"),
                     QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Droid Sans Fallback")});
}

QString ChosenFamily() {
    return ReadOptionsSettings(CfgFilePath()).fontID == 0 ? SongTi : YaHei;
}

} // namespace

void ApplyUserFont(QWidget* window) {
    RegisterSubstitutions();
    const QString family = ChosenFamily();

    QFont windowFont = window->font();
    windowFont.setFamily(family);
    window->setFont(windowFont);

    for (QWidget* child : window->findChildren<QWidget*>()) {
        QFont font = child->font();
        font.setFamily(family);
        if (font.pointSize() == DesignedPointSize)
            font.setPointSize(ShownPointSize);
        // A child that already shows this font (most inherit it from the
        // window) is left alone: setting it again would send a font change
        // through its whole subtree, each time, ~10 ms for the main window.
        if (font == child->font())
            continue;
        child->setFont(font);
    }
}
