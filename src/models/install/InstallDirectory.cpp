/*
 * Judges folder paths for an installation. The text of a path is checked first, and only a path
 * without a problem reaches the file system, where the folder is inspected for anything already in
 * it. Comparing two paths works on normalized text alone and touches no disk. Problems come back
 * as text from the path check, and as InstallDirectoryError from the inspection, which can also
 * run on a pool thread and deliver its error through the future.
 */
#include "InstallDirectory.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <QRegularExpression>
#include <QStringList>
#include <QThreadPool>

using namespace Qt::StringLiterals;
namespace fs = std::filesystem;

namespace {

/// Characters no folder name may hold on Windows, besides the control characters.
constexpr char16_t kWindowsReservedNameChars[] = u"<>\"|?*";

bool isControlCharacter(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

/// The path as Windows compares it: backslashes, no empty or "." parts, ".." resolved, case
/// folded. A leading "\\" (a share) or "\" (the current drive's root) stays.
QString windowsPathKey(QString path)
{
    // Slashes are unified first, so the prefix test and the split deal with one separator. For
    // example "C:/Apps/../Tools/" splits into "C:", "Apps", "..", "Tools" and ends as "c:\tools".
    path.replace(u'/', u'\\');
    QString prefix;
    if (path.startsWith(u"\\\\"_s))
        prefix = u"\\\\"_s;
    else if (path.startsWith(u'\\'))
        prefix = u"\\"_s;
    QStringList parts;
    for (const QString &part : path.split(u'\\', Qt::SkipEmptyParts)) {
        if (part == u"."_s)
            continue;
        if (part == u".."_s) {
            // Above a root there is nothing: ".." stays only at the start of a relative path.
            const bool atDrive = parts.size() == 1 && parts.constFirst().endsWith(u':');
            // A ".." removes the part before it, unless that is the drive or another "..":
            // "a\..\b" gives "b", but "..\..\b" stays whole.
            if (!parts.isEmpty() && parts.constLast() != u".."_s && !atDrive) {
                parts.removeLast();
                continue;
            }
            // At a drive or behind a leading backslash the ".." is dropped, so "C:\..\x" equals
            // "C:\x".
            if (atDrive || !prefix.isEmpty())
                continue;
        }
        parts.append(part);
    }
    return QString(prefix + parts.join(u'\\')).toCaseFolded();
}

QString describe(const QString &what, const QString &path, const std::error_code &error)
{
    return u"%1 \"%2\": %3"_s.arg(what, path, QString::fromLocal8Bit(error.message()));
}

} // namespace

InstallDirectoryError::InstallDirectoryError(const QString &text)
    : std::runtime_error(text.toStdString())
{
}

QString installPathProblem(const QString &path)
{
    if (path.trimmed().isEmpty())
        return u"No installation folder is given"_s;
    // Separators and the colon pass this loop, as a full path needs them.
    for (const QChar c : path) {
        if (isControlCharacter(c))
            return u"The folder's path holds a control character"_s;
        if (QStringView(kWindowsReservedNameChars).contains(c))
            return u"The folder's path holds \"%1\", which no folder name may hold"_s.arg(c);
    }
    // Matches a drive letter only when a separator or the end follows; "C:foo", relative to the
    // drive's current folder, falls through to the absolute test.
    static const QRegularExpression drivePrefix(u"^([A-Za-z]):(?:[\\\\/]|$)"_s);
    if (const QRegularExpressionMatch drive = drivePrefix.match(path); drive.hasMatch()) {
        const QString letter = drive.captured(1);
        // The slash makes this ask for the drive's root; a bare "C:" means the current folder on
        // that drive.
        if (!QFileInfo(letter + u":/"_s).isDir())
            return u"The drive %1: does not exist"_s.arg(letter.toUpper());
        return {};
    }
    if (!QDir::isAbsolutePath(path))
        return u"The folder's path is not absolute: \"%1\""_s.arg(path);
    return {};
}

bool sameWindowsPath(const QString &a, const QString &b)
{
    return windowsPathKey(a) == windowsPathKey(b);
}

QString joinInstallPath(const QString &folder, const QString &appName)
{
    if (appName.isEmpty())
        return QDir::toNativeSeparators(folder);
    return QDir::toNativeSeparators(QDir(folder).filePath(appName));
}

bool installDirectoryHasEntries(const QString &path)
{
    if (const QString problem = installPathProblem(path); !problem.isEmpty())
        throw InstallDirectoryError(problem);
    fs::path target;
    try {
        // Converting to the system's path encoding can throw, for instance on a broken surrogate
        // pair; callers then get the same error type as for other problems.
        target = fs::path(path.toStdU16String());
    } catch (const std::exception &) {
        throw InstallDirectoryError(u"The folder's path cannot be read: \"%1\""_s.arg(path));
    }
    std::error_code error;
    // NB: symlink_status, not status: a link at the path is never followed.
    const fs::file_status status = fs::symlink_status(target, error);
    // Asked before the type, because a path that runs through a file is also reported as not found
    // and would otherwise pass as free.
    if (error == std::errc::not_a_directory)
        throw InstallDirectoryError(
            u"A part of the path \"%1\" is a file, not a folder"_s.arg(path));
    // A missing path may set the error code too, so this answer has to come before the general
    // error test.
    if (status.type() == fs::file_type::not_found)
        return false;
    if (error)
        throw InstallDirectoryError(describe(u"Cannot inspect the folder"_s, path, error));
    // A link in the folder's place leads the installation elsewhere: it always counts.
    if (status.type() == fs::file_type::symlink)
        return true;
    if (status.type() != fs::file_type::directory)
        return false;
    const fs::directory_iterator entries(target, fs::directory_options::none, error);
    if (error)
        throw InstallDirectoryError(describe(u"Cannot list the folder"_s, path, error));
    // An iterator that starts at the end means an empty folder; one entry is enough to decide, so
    // the rest is not walked.
    return entries != fs::directory_iterator();
}

QFuture<bool> installDirectoryHasEntriesInBackground(const QString &path)
{
    // A QPromise can only be moved, while the pool's task must be copyable, so the task holds it
    // through a shared pointer.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> result = promise->future();
    QThreadPool::globalInstance()->start([promise, path] {
        try {
            promise->addResult(installDirectoryHasEntries(path));
        } catch (...) {
            // The exception travels in the future and is thrown again, with its type, to whoever
            // waits for the result.
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return result;
}
