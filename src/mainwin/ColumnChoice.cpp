/*
 * Refuses an empty choice first, then one larger than MaxListColumns, unless that choice keeps
 * only columns already shown.
 */
#include "mainwin/ColumnChoice.h"

QString ColumnChoiceError(int checkedCount, bool withinShown) {
    if (checkedCount <= 0)
        return QStringLiteral("请至少选择一个表头项目！  ");
    if (checkedCount > MaxListColumns && !withinShown)
        return QStringLiteral("您选择了 ") + QString::number(checkedCount) +
               QStringLiteral(" 个表头项目。") + QStringLiteral("\n\n") +
               QStringLiteral("受列表控件的限制，无法显示超过64个表头，请去除不常用的表头项目。");
    return {};
}
