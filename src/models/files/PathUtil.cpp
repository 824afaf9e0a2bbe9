#include "PathUtil.h"

using namespace Qt::StringLiterals;

namespace {

bool isPathSeparator(QChar c, bool isWindows)
{
    return c == u'/' || (isWindows && c == u'\\');
}

qsizetype nextSeparator(QStringView path, qsizetype from, bool isWindows)
{
    for (qsizetype i = from; i < path.size(); ++i) {
        if (isPathSeparator(path[i], isWindows))
            return i;
    }
    return -1;
}

qsizetype lastSeparator(QStringView path, bool isWindows)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (isPathSeparator(path[i], isWindows))
            return i;
    }
    return -1;
}

QStringView withoutTrailingSeparators(QStringView path, bool isWindows)
{
    while (!path.isEmpty() && isPathSeparator(path.back(), isWindows))
        path.chop(1);
    return path;
}

qsizetype windowsRootLength(QStringView path)
{
    if (path.isEmpty())
        return 0;
    if (isPathSeparator(path[0], true)) {
        if (path.size() < 2 || !isPathSeparator(path[1], true))
            return 1;
        // \\server\share: the server and the share belong to the root.
        const qsizetype serverEnd = nextSeparator(path, 2, true);
        if (serverEnd < 0)
            return path.size();
        const qsizetype shareEnd = nextSeparator(path, serverEnd + 1, true);
        return shareEnd < 0 ? path.size() : shareEnd;
    }
    const bool driveRoot = path.size() >= 3 && path[0].isLetter() && path[0].unicode() < 128
        && path[1] == u':' && isPathSeparator(path[2], true);
    return driveRoot ? 3 : 0;
}

qsizetype rootLength(QStringView path, bool isWindows)
{
    if (isWindows)
        return windowsRootLength(path);
    return path.startsWith(u'/') ? 1 : 0;
}

} // namespace

namespace PathUtil {

QString join(const QString &path, const QString &name, bool isWindows)
{
    if (path.isEmpty())
        return name;
    if (isPathSeparator(path.back(), isWindows))
        return path + name;
    return path + (isWindows ? u'\\' : u'/') + name;
}

QString dirname(const QString &path, bool isWindows)
{
    const qsizetype rootSize = rootLength(path, isWindows);
    const QStringView root = QStringView(path).left(rootSize);
    QStringView rest = withoutTrailingSeparators(QStringView(path).mid(rootSize), isWindows);
    const qsizetype last = lastSeparator(rest, isWindows);
    if (last < 0)
        return root.isEmpty() ? u"."_s : root.toString();
    rest = withoutTrailingSeparators(rest.left(last), isWindows);
    return root.toString() + rest;
}

QStringList split(const QString &path, bool isWindows)
{
    const qsizetype rootSize = rootLength(path, isWindows);
    QStringList parts;
    if (rootSize > 0)
        parts.append(path.left(rootSize));
    const QStringView rest = QStringView(path).mid(rootSize);
    qsizetype start = 0;
    while (start <= rest.size()) {
        qsizetype end = nextSeparator(rest, start, isWindows);
        if (end < 0)
            end = rest.size();
        if (end > start)
            parts.append(rest.mid(start, end - start).toString());
        start = end + 1;
    }
    return parts;
}

QString rootOf(const QString &path, bool isWindows)
{
    return path.left(rootLength(path, isWindows));
}

bool validName(const QString &name, bool isWindows)
{
    if (name.isEmpty())
        return false;
    const QStringView refused = isWindows ? QStringView(u"<>:/\\|?*\"") : QStringView(u"/");
    for (const QChar c : name) {
        if (refused.contains(c) || (!isWindows && c.isNull()))
            return false;
    }
    return true;
}

} // namespace PathUtil

namespace AndroidDocuments {

namespace {
constexpr QStringView kDocumentsPrefix = u"/@quorvane/";
constexpr QStringView kTreePrefix = u"/@quorvane/tree/";
} // namespace

bool isPath(const QString &path)
{
    return path.startsWith(kDocumentsPrefix);
}

bool isRoot(const QString &path)
{
    if (!path.startsWith(kTreePrefix))
        return false;
    const QStringView rest = QStringView(path).mid(kTreePrefix.size());
    const qsizetype slash = rest.indexOf(u'/');
    return slash > 0 && slash + 1 < rest.size() && rest.indexOf(u'/', slash + 1) < 0;
}

} // namespace AndroidDocuments
