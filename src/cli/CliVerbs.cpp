#include "cli/CliVerbs.h"

const QList<TCliVerb>& CliVerbs() {
    static const QList<TCliVerb> verbs{
        {QStringLiteral("fingerprint"), QStringLiteral("fingerprint 文件"),
         QStringLiteral("显示媒体文件的特征码（不足 16 MiB 的文件没有特征码）"),
         &RunFingerprintVerb},
        {QStringLiteral("pinyin"), QStringLiteral("pinyin 文字..."),
         QStringLiteral("显示文字的拼音首字母（快速搜索所用的键）"), &RunPinyinVerb},
    };
    return verbs;
}
