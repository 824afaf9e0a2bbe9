/// The dialog layer of one session as its models see it: the session's dialog manager, which
/// the window layer makes (SessionWindowServices::createDialogManager) and shows over the session's
/// page, with the session's message boxes and connection dialogs. Dialogs are known by tags
/// built from the session id and their purpose, so a later event can close or test them. GUI
/// thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QFuture>
#include <QList>
#include <QRgb>
#include <QString>

#include "models/services/MsgBoxRequest.h"
#include "models/services/PeripheryDialogs.h"

class OsPasswordDialogModel;
class PrinterDialogModel;
class WaylandConsentDialogModel;

class FFI;
struct FileConfirmAnswer;
struct FileConfirmQuestion;

/// A dialog of the session with a message-box body and buttons of its own.
struct SessionDialog {
    struct Button {
        /// A text key, translated by the dialog.
        QString label;
        bool outlined = false;
        /// A filled button's own background colour.
        std::optional<QRgb> background;
        std::function<void()> onPressed;
    };

    QString tag;
    /// The body: the type's icon, the title and the text (the text as shown, already
    /// translated where the caller built it).
    QString type;
    QString title;
    QString text;
    /// Left to right.
    QList<Button> buttons;
    /// Escape.
    std::function<void()> onCancel;
    /// Enter.
    std::function<void()> onSubmit;
    int contentMaxWidth = 500;
};

class SessionDialogs
{
public:
    virtual ~SessionDialogs() = default;

    /// Dismisses every dialog, then shows the session message box of `request` under the tag
    /// its session id, type, title, text and link make.
    virtual void msgBox(const MsgBoxRequest &request, MsgBoxActions actions = {}) = 0;
    /// Shows `dialog` under its tag, replacing one open under that tag.
    virtual void showDialog(const SessionDialog &dialog) = 0;
    /// A progress dialog with the translated `text` and a "Cancel" button that dismisses every
    /// dialog and then runs `onCancel`. Answers its tag.
    virtual QString showLoading(const QString &text, std::function<void()> onCancel = {}) = 0;
    /// Closes every open dialog without a result.
    virtual void dismissAll() = 0;
    /// Closes the dialog of that tag, if one is open.
    virtual void dismissByTag(const QString &tag) = 0;
    /// Whether a dialog of that tag is open.
    virtual bool existing(const QString &tag) const = 0;

    // The connection dialogs. Each acts on `session` (its login, its connection) and closes
    // the connection where the user gives up. A layer without them logs the request.
    /// The peer's password, and whether to remember it.
    virtual void enterPasswordDialog(FFI &session);
    /// The password was wrong: "Cancel" or "Retry" (which asks again).
    virtual void wrongPasswordDialog(FFI &session, const MsgBoxRequest &box);
    virtual void enter2FaDialog(FFI &session);
    /// The peer's operating-system user name and password; `waitForAccept` when the peer's
    /// user must also accept.
    virtual void enterUserLoginDialog(FFI &session, bool waitForAccept);
    /// The operating-system user name and password and the peer's password.
    virtual void enterUserLoginAndPasswordDialog(FFI &session);
    /// Waiting for the peer's user to accept; "Cancel" closes the connection.
    virtual void showWaitAcceptDialog(FFI &session, const MsgBoxRequest &box);
    /// Waiting for the peer's elevation prompt, tagged "<session id>-wait-uac".
    virtual void showWaitUacDialog(FFI &session, const QString &type);
    /// The peer's input is blocked by an elevated window ("Wait" or "Request Elevation").
    virtual void showOnBlockDialog(FFI &session, const MsgBoxRequest &box);
    /// The elevation failed ("Cancel" or "Retry").
    virtual void showElevationError(FFI &session, const MsgBoxRequest &box);
    /// The chooser of one of the peer's user sessions; `sessions` is the event's JSON text of
    /// a list of {"sid", "name"}.
    virtual void showWindowsSessionsDialog(
        FFI &session, const QString &title, const QString &text, const QString &sessions);
    /// The note the user may leave as the connection ends; true when the user cancelled the
    /// close.
    virtual QFuture<bool> showConnEndAuditDialogCloseCanceled(
        FFI &session, const MsgBoxRequest &box);
    /// The custom image quality and frame rate of the session with `peerId`.
    virtual void customImageQualityDialog(FFI &session, const QString &peerId);

    // Screenshots, print jobs, keyboard consent and the OS password. A layer without them logs
    // the request and shows nothing. The dialogs own the models they are given.
    /// The screenshot dialog, under `actions.tag`; it has no Enter or Escape action.
    virtual void showScreenshotDialog(const ScreenshotDialogActions &actions);
    /// The platform's save-file dialog; none when the user cancelled it.
    virtual QFuture<std::optional<QString>> saveFileDialog(const SaveFileRequest &request);
    virtual void showPrinterDialog(std::unique_ptr<PrinterDialogModel> model);
    virtual void showWaylandKeyboardConsent(std::unique_ptr<WaylandConsentDialogModel> model);
    virtual void showSetOSPassword(std::unique_ptr<OsPasswordDialogModel> model);

    // The control menu's dialogs with fields of their own. A layer without them logs the
    // request and shows nothing.
    /// "Request Elevation": asks the peer's user to elevate, or sends an administrator's user
    /// name and password.
    virtual void showRequestElevationDialog(FFI &session);
    /// "Note": the session's note, prefilled with its last one; OK sends it to the audit
    /// server.
    virtual void showAuditDialog(FFI &session);

    // The keyboard menu's dialogs. A layer without them logs the request and shows nothing.
    /// Whether this machine's keyboard is ISO ("ISO" / "Not ISO"), stored for every later
    /// session; `localPlatform` is named in the title.
    virtual void showKbLayoutTypeChooser(FFI &session, const QString &localPlatform);
    /// The session's trackpad speed, 10 to 1000 percent.
    virtual void trackpadSpeedDialog(FFI &session);

    // File transfer. A layer without it logs the request and answers Skip.
    /// Whether to overwrite a file that exists on the receiving side.
    virtual QFuture<FileConfirmAnswer> showFileConfirmDialog(const FileConfirmQuestion &question);

protected:
    /// Logs that this layer cannot show the dialog `what`.
    static void cannotShow(const char *what);
};
