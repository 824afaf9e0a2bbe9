/*
 * Forwards text and the login password to the core's session input calls; only typeString returns
 * a future the caller can follow.
 */
#include "PeerTyping.h"

#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"

namespace peertyping {

QFuture<void> typeString(PlatformFFI &ffi, const QUuid &sessionId, const QString &text)
{
    return ffi.sessionOps().sessionInputString(sessionId, text);
}

void typeOsPassword(PlatformFFI &ffi, const QUuid &sessionId, const QString &password)
{
    ffi.sessionOps().sessionInputOsPassword(sessionId, password);
}

} // namespace peertyping
