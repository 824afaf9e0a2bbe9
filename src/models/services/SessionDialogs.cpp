/*
 * Fallbacks for a dialog layer that does not override these dialogs. Each one passes a short name
 * to cannotShow() and leaves its session and box arguments unused, so no login, retry or close
 * follows from the call. The two that answer with a future return a finished one, so a caller
 * waiting on it goes on at once.
 */
#include "SessionDialogs.h"

#include "common/Async.h"
#include "common/Logging.h"
#include "models/services/FileConfirmQuestion.h"

void SessionDialogs::cannotShow(const char *what)
{
    // The stream puts the spaces between the parts: "password" gives "this dialog layer has no
    // password dialog".
    qCWarning(lcWindows) << "this dialog layer has no" << what << "dialog";
}

void SessionDialogs::enterPasswordDialog(FFI &)
{
    cannotShow("password");
}

void SessionDialogs::wrongPasswordDialog(FFI &, const MsgBoxRequest &)
{
    cannotShow("wrong-password");
}

void SessionDialogs::enter2FaDialog(FFI &)
{
    cannotShow("two-factor");
}

void SessionDialogs::enterUserLoginDialog(FFI &, bool)
{
    cannotShow("user login");
}

void SessionDialogs::enterUserLoginAndPasswordDialog(FFI &)
{
    cannotShow("user login and password");
}

void SessionDialogs::showWaitAcceptDialog(FFI &, const MsgBoxRequest &)
{
    cannotShow("waiting-for-acceptance");
}

void SessionDialogs::showWaitUacDialog(FFI &, const QString &)
{
    cannotShow("waiting-for-elevation");
}

void SessionDialogs::showOnBlockDialog(FFI &, const MsgBoxRequest &)
{
    cannotShow("blocked-input");
}

void SessionDialogs::showElevationError(FFI &, const MsgBoxRequest &)
{
    cannotShow("elevation-error");
}

void SessionDialogs::showWindowsSessionsDialog(
    FFI &, const QString &, const QString &, const QString &)
{
    cannotShow("user-session chooser");
}

void SessionDialogs::showKbLayoutTypeChooser(FFI &, const QString &)
{
    cannotShow("keyboard-layout chooser");
}

void SessionDialogs::trackpadSpeedDialog(FFI &)
{
    cannotShow("trackpad speed");
}

QFuture<bool> SessionDialogs::showConnEndAuditDialogCloseCanceled(FFI &, const MsgBoxRequest &)
{
    cannotShow("connection-end note");
    // False means the user did not cancel the close, so a missing note dialog does not keep the
    // connection open.
    return QtFuture::makeReadyFuture(false);
}

void SessionDialogs::customImageQualityDialog(FFI &, const QString &)
{
    cannotShow("custom image quality");
}

QFuture<FileConfirmAnswer> SessionDialogs::showFileConfirmDialog(const FileConfirmQuestion &)
{
    cannotShow("overwrite");
    // The default answer has no decision and forAll false: this file is skipped, and the next
    // conflict is asked about again.
    return async::ready(FileConfirmAnswer());
}
