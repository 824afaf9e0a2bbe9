/*
 * Builds the dialogs that ask for credentials or a code while a session connects, and sends the
 * answers to the session. The enter functions describe the wanted fields and go through
 * connectDialog, which may first read the remember setting, to showCredentialDialog; that one logs
 * in and puts up a loading or waiting dialog. A wrong password leads back into the same path
 * through Retry. Callbacks can run after the session or the manager is gone, so both are held as
 * QPointer and checked before use.
 */
#include "ConnectionDialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Async.h"
#include "models/dialogs/ConnectionDialogRequests.h"
#include "models/session/FFI.h"
#include "ui/dialogs/CustomAlertDialog.h"
#include "ui/dialogs/DialogButton.h"
#include "ui/dialogs/MsgBox.h"
#include "ui/dialogs/OverlayDialogManager.h"
#include "ui/dialogs/fields/PasswordWidget.h"
#include "ui/dialogs/fields/VerificationCodeFields.h"
#include "ui/dialogs/session/SessionDialogParts.h"
#include "ui/theme/MyTheme.h"

using namespace Qt::StringLiterals;

namespace connectiondialogs {

namespace {

constexpr int kCredentialBlockGap = 12;

/// The fields of one opening of the credential dialog.
struct CredentialForm {
    // A null pointer means that this opening has no such field, and the OK handler tests for that.
    // The widgets belong to the dialog's content, not to this struct.
    DialogTextField *osUser = nullptr;
    PasswordWidget *osPassword = nullptr;
    PasswordWidget *password = nullptr;
    QCheckBox *remember = nullptr;
};

// Builds only the blocks that the request names, the OS account above the peer password, and
// records each input in the form for the OK handler.
QWidget *credentialContent(const DialogServices &services, const CredentialFields &fields,
    bool remember, CredentialForm &form)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    if (fields.osAccount) {
        if (!fields.osAccountDescTip.isEmpty())
            column->addWidget(descriptionText(services, fields.osAccountDescTip));
        form.osUser = usernameField(services, {}, u"osUserField"_s);
        column->addWidget(form.osUser);
        form.osPassword = new PasswordWidget(services, false);
        form.osPassword->setObjectName(u"osPasswordField"_s);
        column->addWidget(form.osPassword);
    }
    if (fields.osAccount && fields.password)
        column->addSpacing(kCredentialBlockGap);
    if (fields.password) {
        column->addWidget(descriptionText(services, u"verify_quorvane_password_tip"_s));
        // Takes the delayed focus only when it is the first input. With an OS account above it,
        // the timer would pull the focus out of the user name field 50 ms after opening.
        form.password = new PasswordWidget(services, !fields.osAccount);
        form.password->setObjectName(u"passwordField"_s);
        column->addWidget(form.password);
        form.remember
            = denseCheckBox(services, u"Remember password"_s, remember, u"rememberPassword"_s);
        column->addWidget(form.remember);
    }
    return content;
}

void showCredentialDialog(OverlayDialogManager &manager, FFI &session, CredentialFields fields,
    bool remember, Close closeConnection)
{
    const DialogServices services = manager.services();
    QPointer<FFI> target(&session);
    QPointer<OverlayDialogManager> dialogs(&manager);
    // Clears whatever the manager still shows, such as a loading note or the error dialog whose
    // Retry led here.
    manager.dismissAll();
    manager.show([=](const DialogCloser &close) -> QWidget * {
        // Made inside the builder and shared with the OK handler, so the pointers stay available
        // for as long as that handler exists.
        auto form = std::make_shared<CredentialForm>();
        auto *dialog = new CustomAlertDialog(credentialContent(services, fields, remember, *form));
        dialog->setTitle(iconTitle(services, FieldIcon::lock, u"Password Required"_s));
        if (form->osUser) {
            QObject::connect(
                form->osUser->edit(), &QLineEdit::textChanged, form->osUser, [user = form->osUser] {
                    // The "Empty Username" note goes with the next edit instead of staying until
                    // OK is pressed again.
                    if (user->errorText())
                        user->setErrorText(std::nullopt);
                });
        }
        const auto cancel = [close, closeConnection] {
            close();
            closeConnection();
        };
        const auto ok = [=] {
            // A name made only of blanks counts as empty. The dialog stays open so that it can be
            // corrected.
            if (form->osUser && form->osUser->text().trimmed().isEmpty()) {
                form->osUser->setErrorText(services.tr(u"Empty Username"_s));
                return;
            }
            // Passwords go as typed: blanks around them may belong to them.
            const QString osUser = form->osUser ? form->osUser->text().trimmed() : QString();
            const QString osPassword = form->osPassword ? form->osPassword->text() : QString();
            const QString password = form->password ? form->password->text() : QString();
            // Only the peer password is required; an empty OS password is passed on as it is.
            if (form->password && password.isEmpty())
                return;
            if ((form->password && form->password->isTooLong())
                || (form->osPassword && form->osPassword->isTooLong()))
                return; // the field says why
            if (!target)
                return;
            // Inputs that this dialog lacks go as empty strings, and the remember flag is false
            // without its check box.
            target->login(osUser, osPassword, target->sessionId(), password,
                form->remember && form->remember->isChecked());
            close();
            // The manager is tested again here because login and close have run in between.
            if (!dialogs)
                return;
            // When the remote side has to accept first, the user gets a waiting dialog instead of
            // the loading note. Cancelling either of them is tied to closeConnection.
            if (fields.waitForAccept) {
                MsgBoxRequest waiting;
                waiting.type = u"wait-remote-accept-nook"_s;
                waiting.title = u"Prompt"_s;
                waiting.text
                    = u"Please wait for the remote side to accept your session request..."_s;
                showWaitAcceptDialog(*dialogs, waiting, closeConnection);
            } else {
                dialogs->showLoading(u"Logging in..."_s, closeConnection);
            }
        };
        iconizeOkCancel(setOkCancelActions(*dialog, services, u"login"_s, ok, cancel));
        return dialog;
    });
}

} // namespace

// Turns a plain request into a dialog. The closer is ignored, so pressing a button closes nothing
// by itself: handlers that should take the dialog down have to do so, as the ones in
// wrongPasswordDialog do through the manager. The request is copied into the builder and need not
// outlive the call.
void showSessionDialog(OverlayDialogManager &manager, const SessionDialog &dialogRequest)
{
    const DialogServices services = manager.services();
    manager.show(
        [services, dialogRequest](const DialogCloser &) {
            auto *dialog = new CustomAlertDialog(msgboxContent(
                services, dialogRequest.type, dialogRequest.title, dialogRequest.text));
            QList<QWidget *> buttons;
            for (const SessionDialog::Button &each : dialogRequest.buttons) {
                DialogButtonOptions options;
                options.isOutline = each.outlined;
                // The colour is an ARGB value whose alpha is lost in name(): 0xFF336699 becomes
                // "#336699". Without a background the button keeps its normal style.
                if (each.background)
                    options.buttonStyle
                        = u"QPushButton { background-color: %1; color: white; }"_s.arg(
                            QColor::fromRgba(*each.background).name());
                QPushButton *made = dialogButton(services, each.label, each.onPressed, options);
                // Uses the label as the request gives it, so a "Retry" button is found as
                // "dialogButton Retry" in any language.
                made->setObjectName(u"dialogButton "_s + each.label);
                buttons.append(made);
            }
            dialog->setActions(buttons);
            dialog->setContentMaxWidth(dialogRequest.contentMaxWidth);
            // Handlers are set only when given, which leaves the dialog's own behaviour in place
            // otherwise.
            if (dialogRequest.onCancel)
                dialog->setOnCancel(dialogRequest.onCancel);
            if (dialogRequest.onSubmit)
                dialog->setOnSubmit(dialogRequest.onSubmit);
            return dialog;
        },
        DialogShowOptions::tagged(dialogRequest.tag));
}

void connectDialog(
    OverlayDialogManager &manager, FFI &session, CredentialFields fields, Close closeConnection)
{
    // Without a peer password there is no "Remember password" box, so the setting need not be read
    // and the dialog opens at once.
    if (!fields.password) {
        showCredentialDialog(manager, session, fields, false, std::move(closeConnection));
        return;
    }
    QPointer<FFI> target(&session);
    QPointer<OverlayDialogManager> dialogs(&manager);
    async::onFinished(connectionrequests::rememberPassword(session), &manager,
        [target, dialogs, fields, closeConnection](const QFuture<bool> &read) {
            // The read finishes later, and the session or the manager may have gone in the
            // meantime; then no dialog opens.
            if (!target || !dialogs)
                return;
            // The error is checked first because result() on a failed future would throw. A failed
            // read only leaves the box unticked.
            const bool remember = !async::errorOf(read) && read.result();
            showCredentialDialog(*dialogs, *target, fields, remember, closeConnection);
        });
}

void enterPasswordDialog(OverlayDialogManager &manager, FFI &session, Close closeConnection)
{
    CredentialFields fields;
    fields.password = true;
    connectDialog(manager, session, fields, std::move(closeConnection));
}

// Asks for the OS account alone. This is the entry point that lets the caller choose between the
// waiting dialog and the loading note after login.
void enterUserLoginDialog(
    OverlayDialogManager &manager, FFI &session, bool waitForAccept, Close closeConnection)
{
    CredentialFields fields;
    fields.osAccount = true;
    fields.osAccountDescTip = u"terminal-admin-login-tip"_s;
    fields.waitForAccept = waitForAccept;
    connectDialog(manager, session, fields, std::move(closeConnection));
}

// Asks for both blocks in one dialog, so one OK sends the OS account and the peer password in a
// single login call.
void enterUserLoginAndPasswordDialog(
    OverlayDialogManager &manager, FFI &session, Close closeConnection)
{
    CredentialFields fields;
    fields.osAccount = true;
    fields.password = true;
    fields.osAccountDescTip = u"terminal-admin-login-tip"_s;
    connectDialog(manager, session, fields, std::move(closeConnection));
}

void enter2FaDialog(OverlayDialogManager &manager, FFI &session, Close closeConnection)
{
    const DialogServices services = manager.services();
    QPointer<FFI> target(&session);
    QPointer<OverlayDialogManager> dialogs(&manager);
    // Read once before the dialog is built; when it is false, no box is made and the code goes out
    // with trust set to false.
    const bool offerTrust = connectionrequests::trustedDevicesEnabled(session);
    manager.dismissAll();
    manager.show([=](const DialogCloser &close) -> QWidget * {
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        auto *trust = offerTrust
            ? denseCheckBox(services, u"Trust this device"_s, false, u"trustDevice"_s)
            : nullptr;
        Dialog2FaField::Options options;
        options.title = u"Verification code"_s;
        // OK follows the code below, once the button is made.
        auto *code = new Dialog2FaField(services, {}, options);
        column->addWidget(code);
        if (trust)
            column->addWidget(trust);
        auto *dialog = new CustomAlertDialog(content);
        dialog->setTitle(dialogTitle(services, u"enter-2fa-title"_s));
        const auto cancel = [close, closeConnection] {
            close();
            closeConnection();
        };
        const auto submit = [=] {
            // An incomplete code is never sent, whether by OK or by Enter.
            if (!code->isReady() || !target)
                return;
            target->send2FA(
                target->sessionId(), code->text().trimmed(), trust && trust->isChecked());
            close();
            if (dialogs)
                dialogs->showLoading(u"Logging in..."_s, closeConnection);
        };
        const OkCancelButtons buttons
            = setOkCancelActions(*dialog, services, u"code"_s, submit, cancel);
        // The field starts empty and textChanged has not fired yet, so the button has to be
        // disabled by hand.
        buttons.ok->setEnabled(false);
        // With the button as context, the connection ends when the button is destroyed.
        QObject::connect(code->edit(), &QLineEdit::textChanged, buttons.ok,
            [code, ok = buttons.ok] { ok->setEnabled(code->isReady()); });
        return dialog;
    });
}

void wrongPasswordDialog(
    OverlayDialogManager &manager, FFI &session, const MsgBoxRequest &box, Close closeConnection)
{
    QPointer<FFI> target(&session);
    QPointer<OverlayDialogManager> dialogs(&manager);
    SessionDialog dialog;
    dialog.type = box.type;
    dialog.title = box.title;
    dialog.text = box.text;
    // The dialogs go first, then the connection; the connection is closed even if the manager no
    // longer exists.
    const auto cancel = [dialogs, closeConnection] {
        if (dialogs)
            dialogs->dismissAll();
        closeConnection();
    };
    // Does not close this dialog itself: it stays up while the remember setting is read, until
    // showCredentialDialog dismisses everything.
    const auto retry = [target, dialogs, closeConnection] {
        if (target && dialogs)
            enterPasswordDialog(*dialogs, *target, closeConnection);
    };
    // Each entry gives label, outline, background and handler; the empty braces mean no special
    // colour.
    dialog.buttons = {{u"Cancel"_s, true, {}, cancel}, {u"Retry"_s, false, {}, retry}};
    // Cancelling or submitting the dialog without its buttons takes the same two paths.
    dialog.onCancel = cancel;
    dialog.onSubmit = retry;
    manager.dismissAll();
    showSessionDialog(manager, dialog);
}

void showWaitAcceptDialog(
    OverlayDialogManager &manager, const MsgBoxRequest &box, Close closeConnection)
{
    // Removes the earlier dialogs first, so the waiting message stands alone.
    manager.dismissAll();
    SessionDialog dialog;
    dialog.type = box.type;
    dialog.title = box.title;
    dialog.text = box.text;
    dialog.buttons = {{u"Cancel"_s, true, {}, closeConnection}};
    // The dialog's own cancel action ends the connection just as the button does. No submit
    // handler is set, as there is nothing to confirm while waiting.
    dialog.onCancel = closeConnection;
    showSessionDialog(manager, dialog);
}

} // namespace connectiondialogs
