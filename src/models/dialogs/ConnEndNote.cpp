/*
 * Decides whether a user-initiated close waits on the note dialog, turning a failed dialog into
 * "not cancelled" so that the close can go on.
 */
#include "ConnEndNote.h"

#include "common/Async.h"
#include "models/services/SessionDialogs.h"
#include "models/session/CoreCall.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SessionMessageBoxes.h"

QFuture<bool> closeCancelledByNote(FFI &session)
{
    if (!session.ffiModel().messageBoxes().allowAskForNoteAtEndOfConnection(true))
        return async::ready(false);
    // Only the session id is filled in; the other fields keep their defaults.
    MsgBoxRequest box;
    box.sessionId = session.sessionIdText();
    const QFuture<bool> asked = corecall::attempt(
        [&] { return session.dialogManager().showConnEndAuditDialogCloseCanceled(session, box); });
    return async::recover(asked, &session, false, "Failed to show audit dialog:");
}
