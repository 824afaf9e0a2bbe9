/// What the entries of the toolbar's "Control Actions" do when they take more than one core
/// call: opening another kind of session to the peer on this session's token, the connection
/// note, blocking the peer's input, the screenshot, and the confirmations before the peer
/// restarts or the sides switch. Each acts on the session as it stands when it runs and does
/// nothing once the session is gone. GUI thread.
#pragma once

#include <QFuture>
#include <QString>

#include "common/Links.h"

class FFI;
class ModelContext;

namespace controlactions {

/// Opens a session of `kind` to `peerId` from `window`, with `session`'s connection token and
/// login method; `session` itself is left as it is.
QFuture<void> connectWithToken(
    ModelContext &window, const QString &peerId, FFI &session, UriLinkType kind);

/// "Note": without an account the user logs in first (and the main window then reads the new
/// user); then the session's note dialog. Nothing when the login is given up.
QFuture<void> connectionNote(ModelContext &window, FFI &session);

/// Whether the peer's input is blocked as this window last knew it.
bool blockInput(ModelContext &window, const QString &peerId);
/// Asks the peer to block its input, or to unblock it while blocked, and flips the known state
/// at once, without waiting for the peer's answer.
void toggleBlockInput(ModelContext &window, const QString &peerId, FFI &session);

/// "Take screenshot" of the display shown: nothing while one is pending; with every display in
/// one view a message that this is not supported; otherwise asks the core, pending until its
/// answer or for 30 s.
void takeScreenshot(FFI &session);

/// The confirmation before the peer restarts; OK asks the core to restart it.
void confirmRestartRemoteDevice(FFI &session, const QString &peerId);
/// The confirmation before the sides switch; OK asks the core to switch and closes the tab.
void confirmSwitchSides(FFI &session, const QString &peerId);

} // namespace controlactions
