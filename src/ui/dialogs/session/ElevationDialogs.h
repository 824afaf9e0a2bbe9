/// The elevation dialogs of a remote-desktop session: the request (ask the peer's user, or send
/// an administrator's user name and password), the wait for the peer's elevation prompt, the
/// notice that an elevated window blocks the peer's input, and the failed elevation. Tags are
/// the session id with "-request-elevation", "-wait-uac", or "-" and the message-box type, so a
/// block notice stays away while a request or a wait is open. GUI thread.
#pragma once

#include <QString>

#include "models/services/MsgBoxRequest.h"

class FFI;
class OverlayDialogManager;

namespace elevationdialogs {

QString requestElevationTag(FFI &session);
QString waitUacTag(FFI &session);

void showRequestElevationDialog(OverlayDialogManager &manager, FFI &session);
void showWaitUacDialog(OverlayDialogManager &manager, FFI &session, const QString &type);
void showOnBlockDialog(OverlayDialogManager &manager, FFI &session, const MsgBoxRequest &box);
/// "Cancel", and "Retry" (also Enter) unless the text is "No permission".
void showElevationError(OverlayDialogManager &manager, FFI &session, const MsgBoxRequest &box);

} // namespace elevationdialogs
