/// Text typed on the peer as keystrokes: the session input entries of the core that the
/// keyboard actions use. Their home is the session's input model; they stay here until the
/// keyboard actions reach the peer through it.
#pragma once

#include <QFuture>
#include <QString>
#include <QUuid>

class PlatformFFI;

namespace peertyping {

/// Types `text` on the peer.
QFuture<void> typeString(PlatformFFI &ffi, const QUuid &sessionId, const QString &text);
/// Types the peer's operating-system login password; not awaited by anyone.
void typeOsPassword(PlatformFFI &ffi, const QUuid &sessionId, const QString &password);

} // namespace peertyping
