/// The checks of what a download may create on this machine, made before anything is written:
/// which names a file or folder may have, where a folder found below a remote source lands, and
/// that a download path stays below its root without passing through a symbolic link. Stateless.
#pragma once

#include <optional>
#include <stdexcept>

#include <QString>
#include <QStringList>

/// A download path that must not be used; its message is what the job's status shows.
class DownloadPathError : public std::runtime_error
{
public:
    explicit DownloadPathError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

namespace DownloadPaths {

/// Whether `name` may name one file or folder created on a machine of that style: never empty,
/// ".", "..", with NUL or "/"; on Windows also none of <>:"\|?* and no trailing "." or blank.
bool validName(const QString &name, bool isWindows);

/// The download path of `sourcePath`, a folder at or below `sourceRoot` (source style): the
/// target root followed by its parts below the root, in the target style. Throws
/// DownloadPathError "Invalid download directory: <path>" for a path with NUL or a ".." part,
/// one outside the root, or a part that is no valid name on the target.
QString mapDirectory(const QString &sourceRoot, const QString &sourcePath,
    const QString &targetRoot, bool targetIsWindows, bool sourceIsWindows);

/// On this machine: throws DownloadPathError when `path` is not strictly below `root`
/// ("Invalid download directory: …") or when an entry on the way from `root` to it is a
/// symbolic link ("Download directory contains a link: …"). Missing entries pass.
void ensureNoLinks(const QString &root, const QString &path);

/// Whether a saved job may write to `path` on this machine: absolute, no NUL, no "." or ".."
/// part, and a last part that is a valid name.
bool isSafeTarget(const QString &path, bool isWindows);

/// `path` below `root` in that style (not `root` itself): the parts after the root's; none when
/// it is not below. Windows compares without case.
std::optional<QStringList> partsBelow(const QString &root, const QString &path, bool isWindows);

} // namespace DownloadPaths
