/// Path rules of a file-transfer pane, in the Windows style ("\" and "/" separate; roots are
/// C:\, \\server\share and a single leading separator; C: alone is relative) or the POSIX style
/// ("/" separates and is the only root). Pure text: no current folder, no file system, no case
/// changes, "." and ".." left as they are.
#pragma once

#include <QString>
#include <QStringList>

namespace PathUtil {

/// `name` (one component) after `path` with one separator between; the name alone when the
/// path is empty.
QString join(const QString &path, const QString &name, bool isWindows);
/// The path without its last component ("." for a single relative one); a root is its own
/// parent. Trailing separators are ignored.
QString dirname(const QString &path, bool isWindows);
/// The components in order, the root first as written, no empty ones.
QStringList split(const QString &path, bool isWindows);
/// The root the path begins with, as written; empty for a relative path.
QString rootOf(const QString &path, bool isWindows);
/// Whether a rename or a new folder may use `name` on a machine of that style.
bool validName(const QString &name, bool isWindows);

} // namespace PathUtil

/// The document-tree paths of Android peers ("/@quorvane/tree/<provider>/<tree>/…").
namespace AndroidDocuments {

bool isPath(const QString &path);
/// Exactly a tree's top: two non-empty components after "/@quorvane/tree/".
bool isRoot(const QString &path);

} // namespace AndroidDocuments
