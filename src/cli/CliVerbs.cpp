/*
 * Holds the verb table: each entry gives the verb's name, its usage line, its one-line help text
 * and the function that runs it. The table is built once, on first call, as a function-local
 * static and returned by reference, so callers keep a reference valid for the rest of the program.
 * The help texts also state the non-zero exit codes some verbs use besides 1, such as 3 for parse
 * and dict and 4 for download.
 */
#include "cli/CliVerbs.h"

// Declared here rather than in CliVerbs.h while that header is being edited by others.
int RunTreeVerb(TCliContext& context, const QStringList& args);
// These run functions are defined in their own files; the table only needs their addresses.
int RunUpgradeVerb(TCliContext& context, const QStringList& args);
int RunConvertGb2312Verb(TCliContext& context, const QStringList& args);
int RunDictVerb(TCliContext& context, const QStringList& args);
int RunDiskVerb(TCliContext& context, const QStringList& args);
int RunCategoryVerb(TCliContext& context, const QStringList& args);
int RunPersonVerb(TCliContext& context, const QStringList& args);
int RunScanVerb(TCliContext& context, const QStringList& args);

// The verb name is matched against the first word after the program name; entries are kept in
// display order, and a name may appear more than once.
const QList<TCliVerb>& CliVerbs() {
    // "film" is listed twice so help shows one line per action; both entries point at RunFilmVerb,
    // which chooses export or import from its own first argument. The static initialisation runs
    // once and is safe against concurrent first calls under C++11 rules.
    static const QList<TCliVerb> verbs{
        {QStringLiteral("backup"), QStringLiteral("backup [文件夹]"),
         QStringLiteral(
             "备份影片库到文件夹（轮换保留 bak_01.fdb…），不指定时按 vovo.cfg 的备份设置"),
         &RunBackupVerb},
        {QStringLiteral("new"), QStringLiteral("new 文件"),
         QStringLiteral("新建一个空的影片库（不会覆盖已有文件）"), &RunNewVerb},
        {QStringLiteral("upgrade"), QStringLiteral("upgrade 文件 [--dry-run]"),
         QStringLiteral("把旧版本的影片库升级到当前版本（需要时把文字从 GB2312 转为 Unicode），"
                        "逐步显示；--dry-run 只显示要做的步骤"),
         &RunUpgradeVerb},
        {QStringLiteral("convert-gb2312"), QStringLiteral("convert-gb2312 文件"),
         QStringLiteral("只把影片库的文字从 GB2312 转为 Unicode（备份为 文件名_GB2312_NN）"),
         &RunConvertGb2312Verb},
        {QStringLiteral("fingerprint"), QStringLiteral("fingerprint 文件"),
         QStringLiteral("显示媒体文件的特征码（不足 16 MiB 的文件没有特征码）"),
         &RunFingerprintVerb},
        {QStringLiteral("mediainfo"), QStringLiteral("mediainfo 文件 [--subtitles]"),
         QStringLiteral(
             "以 JSON 显示媒体文件的格式信息和音轨（--subtitles 另列所在文件夹的字幕语言）"),
         &RunMediaInfoVerb},
        {QStringLiteral("film"), QStringLiteral("film export 编号"),
         QStringLiteral("以 JSON 显示一部影片的全部资料"), &RunFilmVerb},
        {QStringLiteral("film"), QStringLiteral("film import 文件.json"),
         QStringLiteral(
             "保存 JSON 中的影片（--replace 编号 替换该影片，--cover 图片 附加封面），显示其编号"),
         &RunFilmVerb},
        {QStringLiteral("page"), QStringLiteral("page 编号 --out 文件.htm"),
         QStringLiteral("按页面视图的模板生成影片的网页（封面写入网页旁的 Image 文件夹）"),
         &RunPageVerb},
        {QStringLiteral("parse"), QStringLiteral("parse 类型 文件 [--catalogue 影片库]"),
         QStringLiteral("以 JSON 显示保存的网页或影片服务文档的读取结果（类型: imdb-title, "
                        "imdb-poster, douban-subject, douban-search, douban-imdb-search, "
                        "douban-photos, service-film, service-custom, service-search, "
                        "service-person, service-top250, service-boxoffice）；"
                        "不是该类型的页面（被拦截或无法识别）时仍显示 JSON，退出码为 3"),
         &RunParseVerb},
        {QStringLiteral("download"),
         QStringLiteral("download (--imdb 编号 | --douban 编号 | --title 片名) [--save | --json]"),
         QStringLiteral(
             "从网上下载一部影片的资料（进度在标准错误）：显示、以 JSON 输出或存为新影片；"
             "按片名搜索到多部影片时列出它们，退出码为 4"),
         &RunDownloadVerb},
        {QStringLiteral("update"),
         QStringLiteral("update ratings|cover|boxoffice 编号... | "
                        "update ratings --from-imdb-datasets [文件夹]"),
         QStringLiteral("从网上更新影片的评分、封面或票房（有多个票房候选影片时只列出，不修改）；"
                        "或从 IMDb 数据文件 title.ratings 一次更新全部影片的评分"),
         &RunUpdateVerb},
        {QStringLiteral("scan"),
         QStringLiteral("scan 文件夹... [--kind folders|files] [--add] [--json]"),
         QStringLiteral("搜索硬盘：列出文件夹中尚未收藏的影片（片名、路径、NFO 中的 IMDB 编号），"
                        "按 vovo.cfg 的搜索硬盘设置（例外路径、命名规则等）；--add 在网上识别后"
                        "逐部添加，识别不到时按片名和媒体文件添加"),
         &RunScanVerb},
        {QStringLiteral("pinyin"), QStringLiteral("pinyin 文字..."),
         QStringLiteral("显示文字的拼音首字母（快速搜索所用的键）"), &RunPinyinVerb},
        {QStringLiteral("search"), QStringLiteral("search [--directors|--actors] 文字"),
         QStringLiteral("以 JSON 显示快速搜索的结果：影片（片名、拼音首字母、IMDB 或豆瓣编号，"
                        "每份收藏一行），或 --directors/--actors 时的人物"),
         &RunSearchVerb},
        {QStringLiteral("tree"), QStringLiteral("tree [--custom]"),
         QStringLiteral("以 JSON 显示标准分类树（--custom 为我的分类）及每个分类的影片数和容量"),
         &RunTreeVerb},
        {QStringLiteral("dict"), QStringLiteral("dict list|add|rename|delete|move 表 ..."),
         QStringLiteral("以 JSON 显示或修改数据字典（影片版本、媒体格式、影片类型、硬盘品牌等），"
                        "见 dict 的用法；规则不允许的修改退出码为 3"),
         &RunDictVerb},
        {QStringLiteral("disk"), QStringLiteral("disk list|add|delete ..."),
         QStringLiteral("以 JSON 显示或修改硬盘登记（add 卷标 --capacity 500GB，delete 编号）"),
         &RunDiskVerb},
        {QStringLiteral("category"), QStringLiteral("category list|add|rename|delete ..."),
         QStringLiteral("以 JSON 显示或修改我的分类（节点及其分类，按编号）"), &RunCategoryVerb},
        {QStringLiteral("person"), QStringLiteral("person list|show|export|import|delete ..."),
         QStringLiteral(
             "以 JSON 显示、导出、导入（按 IMDB 编号或姓名找到已有人物时更新之）或删除人物；"
             "仍是影片导演或演员的人物不能删除"),
         &RunPersonVerb},
    };
    // The reference stays valid for the program's lifetime since the list is static.
    return verbs;
}
