/// The checks that keep a single-instance hand-over between processes of one user: the folder
/// the socket lives in, the socket file itself, and the process at the other end. Used by the
/// local-socket single instance on the GUI thread; no state.
#pragma once

#include <optional>

#include <QString>
#include <QtGlobal>

namespace ownusersockets {

/// The user's runtime folder when only this user can reach it: a real folder (no link), owned
/// by this user, which neither the group nor others may write. None, with `why` set, otherwise;
/// there is never a fallback to a shared folder.
std::optional<QString> privateRuntimeFolder(QString *why = nullptr);

/// Whether nothing stands at `path`: then a socket may be made there.
bool isFree(const QString &path);

/// Whether what stands at `path` (itself, not what a link points to) belongs to this user;
/// `why` says whose it is otherwise.
bool belongsToThisUser(const QString &path, QString *why = nullptr);

/// Whether the process at the other end of the connected local socket `descriptor` runs as this
/// user (the kernel's peer credentials); `why` says who it is otherwise.
bool peerIsThisUser(qintptr descriptor, QString *why = nullptr);

} // namespace ownusersockets
