/// The dialogs of a connection in a session's dialog manager: a dialog of its own with a
/// message-box body and buttons, the login dialogs (the peer's password, a second factor, the
/// peer's operating-system login), and the notices of waiting for the peer's user or its
/// elevation prompt. Each acts on its session object and closes the connection through
/// `closeConnection` where the user gives up. GUI thread.
#pragma once

#include <functional>

#include <QString>

#include "models/services/SessionDialogs.h"

class FFI;
class OverlayDialogManager;

namespace connectiondialogs {

using Close = std::function<void()>;

void showSessionDialog(OverlayDialogManager &manager, const SessionDialog &dialog);

void enterPasswordDialog(OverlayDialogManager &manager, FFI &session, Close closeConnection);
void wrongPasswordDialog(
    OverlayDialogManager &manager, FFI &session, const MsgBoxRequest &box, Close closeConnection);
void enter2FaDialog(OverlayDialogManager &manager, FFI &session, Close closeConnection);
/// The operating-system login; with `withPassword` the peer's password too.
void enterUserLoginDialog(OverlayDialogManager &manager, FFI &session, bool waitForAccept,
    bool withPassword, Close closeConnection);
void showWaitAcceptDialog(
    OverlayDialogManager &manager, const MsgBoxRequest &box, Close closeConnection);
void showWaitUacDialog(
    OverlayDialogManager &manager, FFI &session, const QString &type, Close closeConnection);
void showOnBlockDialog(OverlayDialogManager &manager, FFI &session, const MsgBoxRequest &box);
void showElevationError(OverlayDialogManager &manager, FFI &session, const MsgBoxRequest &box);
void showWindowsSessionsDialog(OverlayDialogManager &manager, FFI &session, const QString &title,
    const QString &text, const QString &sessions, Close closeConnection);

} // namespace connectiondialogs
