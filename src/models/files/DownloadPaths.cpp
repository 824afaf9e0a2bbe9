/*
 * Maps a folder below a source root to the same place below a target root, and judges names and
 * paths part by part. partsBelow() is the base of mapDirectory() and ensureNoLinks(): it compares
 * whole parts, so "/data2" is not taken as lying below "/data". Those two throw DownloadPathError,
 * while the other checks answer through their result. Only ensureNoLinks() looks at the disk.
 */
#include "DownloadPaths.h"

#include <sys/stat.h>

#include <QFile>

#include "models/files/PathUtil.h"

using namespace Qt::StringLiterals;

// The base class gets UTF-8 bytes for what(); the QString is kept beside it, so the text needs no
// conversion back.
DownloadPathError::DownloadPathError(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

namespace DownloadPaths {

namespace {

DownloadPathError invalidDownloadDirectory(const QString &path)
{
    return DownloadPathError(u"Invalid download directory: "_s + path);
}

bool hasParentPart(const QStringList &parts)
{
    return parts.contains(u".."_s);
}

} // namespace

bool validName(const QString &name, bool isWindows)
{
    if (name.isEmpty() || name == "."_L1 || name == ".."_L1 || name.contains(QChar(0))
        || name.contains(u'/'))
        return false;
    // A backslash or colon is an ordinary character in a name elsewhere, so the rules below apply
    // to Windows alone.
    if (!isWindows)
        return true;
    for (const QChar c : name) {
        if (QStringView(u"<>:\"\\|?*").contains(c))
            return false;
    }
    // Windows drops a trailing dot or space, so "a." and "a" would name the same entry.
    return !name.endsWith(u'.') && !name.endsWith(u' ');
}

std::optional<QStringList> partsBelow(const QString &root, const QString &path, bool isWindows)
{
    // For the root "/srv/in", the path "/srv/in/a/b" gives "a", "b", and the root itself gives an
    // empty list, which is not the same as none. ".." is not resolved here; callers that need it
    // refused check for it themselves.
    const QStringList rootParts = PathUtil::split(root, isWindows);
    QStringList parts = PathUtil::split(path, isWindows);
    if (rootParts.isEmpty() || parts.size() < rootParts.size())
        return std::nullopt;
    const Qt::CaseSensitivity cs = isWindows ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (qsizetype i = 0; i < rootParts.size(); ++i) {
        QString a = rootParts[i], b = parts[i];
        if (i == 0 && isWindows) {
            // A root may be written with either separator.
            a.replace(u'/', u'\\');
            b.replace(u'/', u'\\');
        }
        if (a.compare(b, cs) != 0)
            return std::nullopt;
    }
    return parts.mid(rootParts.size());
}

QString mapDirectory(const QString &sourceRoot, const QString &sourcePath,
    const QString &targetRoot, bool targetIsWindows, bool sourceIsWindows)
{
    // Checked before the comparison, which is literal: "/srv/in/../x" starts with the parts of
    // "/srv/in" and would count as below it.
    if (sourcePath.contains(QChar(0))
        || hasParentPart(PathUtil::split(sourcePath, sourceIsWindows)))
        throw invalidDownloadDirectory(sourcePath);
    const std::optional<QStringList> below = partsBelow(sourceRoot, sourcePath, sourceIsWindows);
    if (!below)
        throw invalidDownloadDirectory(sourcePath);
    QString mapped = targetRoot;
    for (const QString &part : *below) {
        if (part == "."_L1)
            continue;
        // The target's rules decide, not the source's: a folder "a:b" from a Linux peer is refused
        // for a Windows target, not renamed.
        if (!validName(part, targetIsWindows))
            throw invalidDownloadDirectory(sourcePath);
        mapped = PathUtil::join(mapped, part, targetIsWindows);
    }
    return mapped;
}

void ensureNoLinks(const QString &root, const QString &path)
{
    const std::optional<QStringList> below = partsBelow(root, path, false);
    // The root itself is refused here, although partsBelow() accepts it.
    if (!below || below->isEmpty() || hasParentPart(*below))
        throw invalidDownloadDirectory(path);
    QString walked = root;
    // The walk checks every level below the root, since a link in the middle would redirect all
    // that follows. A part that does not exist yet passes.
    for (const QString &part : *below) {
        walked = PathUtil::join(walked, part, false);
        struct stat info {
        };
        // NB: lstat: the link itself, never what it points to.
        if (::lstat(QFile::encodeName(walked).constData(), &info) == 0 && S_ISLNK(info.st_mode))
            throw DownloadPathError(u"Download directory contains a link: "_s + walked);
    }
}

bool isSafeTarget(const QString &path, bool isWindows)
{
    if (path.contains(QChar(0)) || PathUtil::rootOf(path, isWindows).isEmpty())
        return false;
    const QStringList parts = PathUtil::split(path, isWindows);
    // A single part is just the root, with no name to write to. Unlike in mapDirectory(), "." is
    // refused here, not skipped.
    if (parts.size() < 2 || parts.contains(u"."_s) || hasParentPart(parts))
        return false;
    return validName(parts.constLast(), isWindows);
}

} // namespace DownloadPaths
