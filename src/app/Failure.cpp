/*
 * Turns any exception into two texts: a Chinese sentence for the collector (FailureText) and a
 * fuller line for the log (FailureDetail). ReportFailure joins them in a fixed order: the detail
 * is logged with qWarning first, then the prompt shows the action, a line break and the cause.
 * Catalogue errors are told apart from other exceptions with dynamic_cast, so any TDbError
 * subclass takes the catalogue path.
 */
#include "app/Failure.h"

#include "app/UserPrompt.h"
#include "db/DbError.h"

#include <QDebug>

namespace {

// An error with no engine code, a kind other than Usage and a non-empty message comes from the
// layer itself and is shown word for word. Every other catalogue error gets a fixed sentence
// chosen by its kind, and Usage, Engine or an unlisted kind get the general one.
QString CatalogueFailureText(const TDbError& error) {
    // The layer's own errors are worded in Chinese already; the engine's are not.
    if (error.engineCode() == 0 && error.kind() != TDbError::Kind::Usage &&
        !error.message().isEmpty())
        return error.message();
    switch (error.kind()) {
    case TDbError::Kind::InUse:
        return QStringLiteral("影片库已被另一个程序打开，请先关闭它。");
    case TDbError::Kind::LockConflict:
        return QStringLiteral("要修改的资料正被另一个操作使用，请稍后再试。");
    case TDbError::Kind::NotFound:
        return QStringLiteral("找不到影片库文件，或者无法打开它。");
    case TDbError::Kind::Truncation:
        return QStringLiteral("有一项文字太长，影片库放不下。");
    case TDbError::Kind::Overflow:
        return QStringLiteral("有一个数值超出了影片库允许的范围。");
    case TDbError::Kind::Conversion:
        return QStringLiteral("有一项资料的格式不对（例如应为数字或日期）。");
    case TDbError::Kind::Permission:
        return QStringLiteral(
            "当前账户没有这项操作的权限，请检查 vovo.cfg 中 [DBSettings] 的账户。");
    case TDbError::Kind::Damaged:
        return QStringLiteral("影片库文件已损坏，请用备份的影片库代替它。");
    case TDbError::Kind::Usage:
    case TDbError::Kind::Engine:
        break;
    }
    return QStringLiteral("影片库操作失败。");
}

} // namespace

// Out-of-memory gets its own sentence. Any other non-catalogue exception shows its what() text,
// read as UTF-8 and trimmed; an empty or all-blank text gets the "unknown error" sentence.
QString FailureText(const std::exception& error) {
    if (const auto* db = dynamic_cast<const TDbError*>(&error))
        return CatalogueFailureText(*db);
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return QStringLiteral("内存不足。");
    const QString text = QString::fromUtf8(error.what()).trimmed();
    return text.isEmpty() ? QStringLiteral("发生了未知的错误。") : text;
}

QString FailureDetail(const std::exception& error) {
    // The what() text is kept even for catalogue errors, since the log needs the engine's wording
    // and not the translated cause.
    QString detail = QString::fromUtf8(error.what()).trimmed();
    if (const auto* db = dynamic_cast<const TDbError*>(&error)) {
        // An engine code of 5 adds " [5]" and a statement adds " | " and the statement text. A
        // zero code or an empty statement adds nothing.
        if (db->engineCode() != 0)
            detail += QStringLiteral(" [%1]").arg(db->engineCode());
        if (!db->statement().isEmpty())
            detail += QStringLiteral(" | ") + db->statement();
    }
    return detail;
}

void ReportFailure(TUserPrompt& prompt, const QString& action, const std::exception& error) {
    qWarning().noquote() << "failure:" << action << FailureDetail(error);
    const QString cause = FailureText(error);
    // With an empty action the box shows only the cause, with no leading line break.
    prompt.error(action.isEmpty() ? cause : action + u'\n' + cause);
}
