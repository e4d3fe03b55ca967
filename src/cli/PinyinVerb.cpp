#include "cli/CliVerbs.h"

#include "db/Pinyin.h"

// Prints the pinyin initials key of each text, one per line, as the catalogue
// stores them for quick search.
int RunPinyinVerb(TCliContext& context, const QStringList& args) {
    if (args.isEmpty())
        return context.fail(QStringLiteral("用法: yingxia-cli pinyin 文字..."));
    for (const QString& text : args)
        context.out() << PinyinInitials(text) << '\n';
    context.out().flush();
    return 0;
}
