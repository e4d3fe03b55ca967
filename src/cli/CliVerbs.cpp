#include "cli/CliVerbs.h"

const QList<TCliVerb>& CliVerbs() {
    static const QList<TCliVerb> verbs{
        {QStringLiteral("backup"), QStringLiteral("backup [文件夹]"),
         QStringLiteral(
             "备份影片库到文件夹（轮换保留 bak_01.fdb…），不指定时按 vovo.cfg 的备份设置"),
         &RunBackupVerb},
        {QStringLiteral("new"), QStringLiteral("new 文件"),
         QStringLiteral("新建一个空的影片库（不会覆盖已有文件）"), &RunNewVerb},
        {QStringLiteral("fingerprint"), QStringLiteral("fingerprint 文件"),
         QStringLiteral("显示媒体文件的特征码（不足 16 MiB 的文件没有特征码）"),
         &RunFingerprintVerb},
        {QStringLiteral("pinyin"), QStringLiteral("pinyin 文字..."),
         QStringLiteral("显示文字的拼音首字母（快速搜索所用的键）"), &RunPinyinVerb},
    };
    return verbs;
}
