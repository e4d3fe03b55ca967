/*
 * Splits, joins and rewrites paths that may mix '\' and '/', always reading both as separators.
 * The component helpers go through ToSlashSeparators and a split that drops empty parts, so
 * repeated or trailing separators vanish. ParentPath works on the result of
 * RemoveTrailingBackslash, and JoinPath relies on AddTrailingBackslash for the joint.
 */
#include "platform/PathUtils.h"

#include <QDir>

bool IsPathSeparator(QChar c) {
    return c == u'\\' || c == u'/';
}

QChar PathSeparator() {
    return QDir::separator();
}

QString ToPlatformSeparators(const QString& path) {
    QString result = path;
    for (QChar& c : result) {
        if (IsPathSeparator(c))
            c = PathSeparator();
    }
    return result;
}

QString ToSlashSeparators(const QString& path) {
    QString result = path;
    result.replace(u'\\', u'/');
    return result;
}

QStringList PathComponents(const QString& path) {
    return ToSlashSeparators(path).split(u'/', Qt::SkipEmptyParts);
}

QString LastPathComponent(const QString& path) {
    const QStringList components = PathComponents(path);
    return components.isEmpty() ? QString() : components.last();
}

QString ParentPath(const QString& path) {
    const QString trimmed = RemoveTrailingBackslash(path);
    qsizetype cut = trimmed.size() - 1;
    while (cut >= 0 && !IsPathSeparator(trimmed.at(cut)))
        --cut;
    if (cut < 0)
        return QString();
    qsizetype end = cut;
    // Steps back over a run of separators, so "a//b" gives "a", not "a/".
    while (end > 0 && IsPathSeparator(trimmed.at(end - 1)))
        --end;
    // A separator right after the root ("/X", "E:\X") belongs to the parent.
    const QString parent = trimmed.left(end);
    // Traces: "E:\X" gives the parent "E:", so "E:\" is returned; "/X" gives an empty parent, so
    // "/" is returned.
    if (parent.isEmpty() || (parent.size() == 2 && parent.at(1) == u':'))
        return trimmed.left(cut + 1);
    return parent;
}

QString JoinPath(const QString& folder, const QString& name) {
    if (folder.isEmpty())
        return name;
    qsizetype start = 0;
    // Leading separators of the name are dropped: folder "E:\M" with name "\X" gives "E:\M", one
    // separator and "X".
    while (start < name.size() && IsPathSeparator(name.at(start)))
        ++start;
    return AddTrailingBackslash(folder) + name.mid(start);
}

QString AddTrailingBackslash(const QString& path) {
    if (path.isEmpty() || IsPathSeparator(path.back()))
        return path;
    return path + PathSeparator();
}

QString RemoveTrailingBackslash(const QString& path) {
    qsizetype end = path.size();
    while (end > 1 && IsPathSeparator(path.at(end - 1)))
        --end;
    if (end == 1 && IsPathSeparator(path.at(0)))
        return path.left(1);
    return path.left(end);
}

QString FileExtension(const QString& path) {
    const QString name = LastPathComponent(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

bool IsDriveLetterPath(const QString& path) {
    // The code-point check admits only ASCII letters, and "E:X" fails because its third character
    // is no separator.
    return path.size() >= 2 && path.at(0).isLetter() && path.at(0).unicode() < 128 &&
           path.at(1) == u':' && (path.size() == 2 || IsPathSeparator(path.at(2)));
}

bool IsNetworkSharePath(const QString& path) {
    return path.size() >= 2 && IsPathSeparator(path.at(0)) && IsPathSeparator(path.at(1));
}
