/// What an installation folder is: whether its path can take an installation at all, whether
/// two paths name the same folder as Windows compares them, and whether something is already
/// there that the installation might replace.
#pragma once

#include <stdexcept>

#include <QFuture>
#include <QString>

/// A folder that cannot be inspected, or a path that names no possible folder; the text says
/// why, for the user.
class InstallDirectoryError : public std::runtime_error
{
public:
    explicit InstallDirectoryError(const QString &text);
    QString text() const { return QString::fromUtf8(what()); }
};

/// Why `path` cannot take an installation: empty, a control character or a character no
/// Windows folder name may hold, a drive that does not exist, or not absolute. Empty when it can.
QString installPathProblem(const QString &path);

/// Whether `a` and `b` name the same folder on Windows: letter case, separator style, repeated
/// and trailing separators, "." and ".." aside.
bool sameWindowsPath(const QString &a, const QString &b);

/// The folder the user picked joined with the application's name, in the system's separators.
QString joinInstallPath(const QString &folder, const QString &appName);

/// Whether an installation into `path` would meet something already there: a folder holding at
/// least one entry, or a link (which is never followed, so its target is never read). A missing
/// path, an empty folder and a file answer false. Throws InstallDirectoryError for a path with a
/// problem or a folder that cannot be listed. Blocks on the file system.
bool installDirectoryHasEntries(const QString &path);

/// installDirectoryHasEntries on a thread of the pool, so a slow drive never holds the window.
QFuture<bool> installDirectoryHasEntriesInBackground(const QString &path);
