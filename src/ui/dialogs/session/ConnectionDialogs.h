/// The dialogs of a connection in a session's dialog manager: a dialog of its own with a
/// message-box body and buttons, the login dialogs (the peer's password, a second factor, the
/// peer's operating-system login with or without the peer's password), the wrong-password box
/// and the note of waiting for the peer's user. Each acts on its session object and closes the
/// connection through `closeConnection` where the user gives up. Passwords go to the core
/// exactly as typed. GUI thread.
#pragma once

#include <functional>

#include <QString>

#include "models/services/SessionDialogs.h"

class FFI;
class OverlayDialogManager;

namespace connectiondialogs {

using Close = std::function<void()>;

void showSessionDialog(OverlayDialogManager &manager, const SessionDialog &dialog);

/// Which parts the credential dialog has.
struct CredentialFields {
    /// The peer's operating-system user name and password.
    bool osAccount = false;
    /// The peer's own password, with "Remember password".
    bool password = false;
    /// A text key above the OS account fields; none when empty.
    QString osAccountDescTip;
    /// After OK, wait for the peer's user instead of "Logging in...".
    bool waitForAccept = false;
};

/// The credential dialog behind the three entry points below. With the peer's password it first
/// asks the core whether to remember it, then shows.
void connectDialog(
    OverlayDialogManager &manager, FFI &session, CredentialFields fields, Close closeConnection);
void enterPasswordDialog(OverlayDialogManager &manager, FFI &session, Close closeConnection);
void enterUserLoginDialog(
    OverlayDialogManager &manager, FFI &session, bool waitForAccept, Close closeConnection);
void enterUserLoginAndPasswordDialog(
    OverlayDialogManager &manager, FFI &session, Close closeConnection);

/// The code of a second factor; OK (and Enter) only at exactly six digits.
void enter2FaDialog(OverlayDialogManager &manager, FFI &session, Close closeConnection);
/// "Cancel" closes the connection; "Retry" (and Enter) asks for the password again.
void wrongPasswordDialog(
    OverlayDialogManager &manager, FFI &session, const MsgBoxRequest &box, Close closeConnection);
/// Stays until a later dialog of the session replaces it; "Cancel" closes the connection.
void showWaitAcceptDialog(
    OverlayDialogManager &manager, const MsgBoxRequest &box, Close closeConnection);

} // namespace connectiondialogs
