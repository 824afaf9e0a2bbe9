/*
 * Builds the login forms, notices and choices of a session and hands them to the dialog manager.
 * Forms go through formDialog, which takes ready-made field widgets with a submit and a cancel
 * action; message boxes go through showSessionDialog, which turns a plain request into content and
 * buttons. Tags start with the session id, so a later call can find or dismiss the dialog of that
 * session. The actions run after the opening function has returned, so they hold the session and
 * the manager through QPointers and check them before use.
 */
#include "ConnectionDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "models/session/FFI.h"
#include "ui/dialogs/CustomAlertDialog.h"
#include "ui/dialogs/DialogButton.h"
#include "ui/dialogs/MsgBox.h"
#include "ui/dialogs/OkCancelActions.h"
#include "ui/dialogs/OverlayDialogManager.h"

using namespace Qt::StringLiterals;

namespace connectiondialogs {

namespace {

// Keeps the dialogs of different sessions apart: id "abc" with purpose "input-2fa" gives
// "abc-input-2fa".
QString tagOf(FFI &session, const QString &purpose)
{
    return session.sessionIdText() + u'-' + purpose;
}

// The field is returned without a parent; it gets an owner only when formDialog puts it into a
// layout.
QLineEdit *field(
    const DialogServices &services, const QString &placeholder, bool secret, const QString &name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setPlaceholderText(services.tr(placeholder));
    if (secret)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

/// A dialog with a title, `fields` and "Cancel" / "OK"; OK (and Enter) runs `submit`, Cancel
/// (and Escape) `cancel`; both close it.
void formDialog(OverlayDialogManager &manager, const QString &tag, const QString &title,
    const QList<QWidget *> &fields, std::function<void()> submit, std::function<void()> cancel)
{
    const DialogServices services = manager.services();
    // Records whether the manager ran the builder, and so whether the fields have found a parent.
    // It is shared because the builder holds its own copy of the pointer.
    auto built = std::make_shared<bool>(false);
    manager.show(
        [services, title, fields, submit, cancel, built](const DialogCloser &close) {
            *built = true;
            auto *content = new QWidget;
            auto *column = new QVBoxLayout(content);
            column->setContentsMargins(0, 0, 0, 0);
            // The list order is the order from top to bottom, and its first entry also gets the
            // initial focus.
            for (QWidget *each : fields)
                column->addWidget(each);
            auto *dialog = new CustomAlertDialog(content);
            dialog->setTitle(dialogTitle(services, title));
            // The form closes first, so a loading notice opened by submit comes after it and is
            // not affected by this close. Submit still reads the field widgets afterwards, so they
            // must outlive the call to close.
            const auto ok = [close, submit] {
                close();
                submit();
            };
            const auto no = [close, cancel] {
                close();
                cancel();
            };
            setOkCancelActions(*dialog, services, u"dialog"_s, ok, no);
            if (!fields.isEmpty())
                dialog->setInitialFocus(fields.first());
            return dialog;
        },
        DialogShowOptions::tagged(tag));
    // This relies on show running the builder before it returns. If the builder ran later, it
    // would lay out fields that are already deleted.
    if (!*built)
        qDeleteAll(fields); // not shown (no overlay area): the fields have no other owner
}

/// The box of `box`, tagged with the session id and its type, whose two buttons (and Escape)
/// close it.
void showClosingBox(OverlayDialogManager &manager, FFI &session, const MsgBoxRequest &box,
    const QString &outlined, const QString &filled)
{
    QPointer<OverlayDialogManager> dialogs(&manager);
    SessionDialog dialog;
    dialog.tag = tagOf(session, box.type);
    dialog.type = box.type;
    dialog.title = box.title;
    dialog.text = box.text;
    // The tag is copied into the action because the request it comes from is local to this
    // function.
    const auto close = [dialogs, tag = dialog.tag] {
        if (dialogs)
            dialogs->dismissByTag(tag);
    };
    dialog.buttons = {{outlined, true, {}, close}, {filled, false, {}, close}};
    dialog.onCancel = close;
    showSessionDialog(manager, dialog);
}

} // namespace

// The closer passed to the builder is ignored, so pressing a button does not close the dialog by
// itself. Each action in the request has to dismiss it, by its tag or by dismissing everything, if
// the dialog is to go away.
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
                // The colour's name has the form #rrggbb, so the alpha part is dropped: 0xFFFF0000
                // becomes #ff0000. Buttons without a background keep their usual style.
                if (each.background)
                    options.buttonStyle
                        = u"QPushButton { background-color: %1; color: white; }"_s.arg(
                            QColor::fromRgba(*each.background).name());
                QPushButton *made = dialogButton(services, each.label, each.onPressed, options);
                made->setObjectName(u"dialogButton "_s + each.label);
                buttons.append(made);
            }
            dialog->setActions(buttons);
            dialog->setContentMaxWidth(dialogRequest.contentMaxWidth);
            if (dialogRequest.onCancel)
                dialog->setOnCancel(dialogRequest.onCancel);
            // Without a submit action the dialog does not claim Enter, and the key gets its
            // default handling.
            if (dialogRequest.onSubmit)
                dialog->setOnSubmit(dialogRequest.onSubmit);
            return dialog;
        },
        DialogShowOptions::tagged(dialogRequest.tag));
}

// The fields are created here and handed to formDialog, while the submit action keeps plain
// pointers to them. These are valid only as long as the dialog's widgets exist.
void enterPasswordDialog(OverlayDialogManager &manager, FFI &session, Close closeConnection)
{
    const DialogServices &services = manager.services();
    QLineEdit *password = field(services, u"Password"_s, true, u"passwordField"_s);
    auto *remember = new QCheckBox(services.tr(u"Remember password"_s));
    remember->setObjectName(u"rememberPassword"_s);
    QPointer<FFI> target(&session);
    QPointer<OverlayDialogManager> dialogs(&manager);
    // The id is taken when the dialog opens, so the login goes out under the id the question was
    // asked for.
    const QUuid sessionId = session.sessionId();
    // Earlier dialogs have to go before the form is shown; afterwards this call would remove the
    // form as well.
    manager.dismissAll();
    formDialog(
        manager, tagOf(session, u"input-password"_s), u"Password Required"_s, {password, remember},
        [target, dialogs, password, remember, sessionId, closeConnection] {
            if (!target)
                return;
            // The first two arguments are the operating-system user and password, left empty here;
            // enterUserLoginDialog fills them. The peer's password is sent exactly as typed.
            target->login(QString(), QString(), sessionId, password->text(), remember->isChecked());
            if (dialogs)
                dialogs->showLoading(u"Logging in..."_s, closeConnection);
        },
        closeConnection);
}

void wrongPasswordDialog(
    OverlayDialogManager &manager, FFI &session, const MsgBoxRequest &box, Close closeConnection)
{
    QPointer<FFI> target(&session);
    QPointer<OverlayDialogManager> dialogs(&manager);
    SessionDialog dialog;
    dialog.tag = tagOf(session, box.type);
    dialog.type = box.type;
    dialog.title = box.title;
    dialog.text = box.text;
    // The connection is closed even if the manager is already gone; only the dismissal depends on
    // it.
    const auto cancel = [dialogs, closeConnection] {
        if (dialogs)
            dialogs->dismissAll();
        closeConnection();
    };
    const auto retry = [target, dialogs, closeConnection] {
        // Both objects are needed, because the password dialog takes them by reference. If either
        // is gone, retrying does nothing.
        if (target && dialogs) {
            dialogs->dismissAll();
            enterPasswordDialog(*dialogs, *target, closeConnection);
        }
    };
    dialog.buttons = {{u"Cancel"_s, true, {}, cancel}, {u"Retry"_s, false, {}, retry}};
    dialog.onCancel = cancel;
    // Enter retries and Escape cancels, matching the two buttons.
    dialog.onSubmit = retry;
    manager.dismissAll();
    showSessionDialog(manager, dialog);
}

void enter2FaDialog(OverlayDialogManager &manager, FFI &session, Close closeConnection)
{
    const DialogServices &services = manager.services();
    QLineEdit *code = field(services, u"Verification code"_s, false, u"codeField"_s);
    auto *trust = new QCheckBox(services.tr(u"Trust this device"_s));
    trust->setObjectName(u"trustDevice"_s);
    QPointer<FFI> target(&session);
    QPointer<OverlayDialogManager> dialogs(&manager);
    const QUuid sessionId = session.sessionId();
    manager.dismissAll();
    formDialog(
        manager, tagOf(session, u"input-2fa"_s), u"enter-2fa-title"_s, {code, trust},
        [target, dialogs, code, trust, sessionId, closeConnection] {
            if (!target)
                return;
            // The code is trimmed, so blanks picked up when pasting do not count as part of it.
            target->send2FA(sessionId, code->text().trimmed(), trust->isChecked());
            if (dialogs)
                dialogs->showLoading(u"Logging in..."_s, closeConnection);
        },
        closeConnection);
}

void enterUserLoginDialog(OverlayDialogManager &manager, FFI &session, bool waitForAccept,
    bool withPassword, Close closeConnection)
{
    const DialogServices &services = manager.services();
    QLineEdit *user = field(services, u"Username"_s, false, u"osUserField"_s);
    QLineEdit *osPassword = field(services, u"Password"_s, true, u"osPasswordField"_s);
    // Stays null when the peer's password is not asked for; both the field list and the submit
    // action test for that.
    QLineEdit *password = withPassword
        ? field(services, u"Password Required"_s, true, u"passwordField"_s)
        : nullptr;
    auto *tip = new QLabel(services.tr(u"terminal-admin-login-tip"_s));
    tip->setWordWrap(true);
    QList<QWidget *> fields {tip, user, osPassword};
    if (password)
        fields.append(password);
    QPointer<FFI> target(&session);
    QPointer<OverlayDialogManager> dialogs(&manager);
    const QUuid sessionId = session.sessionId();
    manager.dismissAll();
    formDialog(
        manager, tagOf(session, u"terminal-admin-login"_s), u"Login"_s, fields,
        [target, dialogs, user, osPassword, password, sessionId, waitForAccept, closeConnection] {
            if (!target)
                return;
            // Without the password field an empty password is sent. The last argument is the
            // remember flag, which this form does not offer, so it is false.
            target->login(user->text(), osPassword->text(), sessionId,
                password ? password->text() : QString(), false);
            // Only a login that waits for the remote user is followed by the loading notice;
            // otherwise the form just closes.
            if (waitForAccept && dialogs)
                dialogs->showLoading(
                    u"Please wait for the remote side to accept your session request..."_s,
                    closeConnection);
        },
        closeConnection);
}

// The button and Escape both run closeConnection and nothing else. The request sets no tag, so
// this box cannot be looked up or dismissed by one built from the session id.
void showWaitAcceptDialog(
    OverlayDialogManager &manager, const MsgBoxRequest &box, Close closeConnection)
{
    manager.dismissAll();
    SessionDialog dialog;
    dialog.type = box.type;
    dialog.title = box.title;
    dialog.text = box.text;
    dialog.buttons = {{u"Cancel"_s, true, {}, closeConnection}};
    dialog.onCancel = closeConnection;
    showSessionDialog(manager, dialog);
}

void showWaitUacDialog(
    OverlayDialogManager &manager, FFI &session, const QString &type, Close closeConnection)
{
    manager.dismissAll();
    SessionDialog dialog;
    // showOnBlockDialog looks for this exact suffix, so the two must change together.
    dialog.tag = session.sessionIdText() + u"-wait-uac"_s;
    dialog.type = type;
    dialog.title = u"Wait"_s;
    dialog.text = u"wait_accept_uac_tip"_s;
    QPointer<OverlayDialogManager> dialogs(&manager);
    const QString tag = dialog.tag;
    dialog.buttons = {{u"Cancel"_s, true, {}, [dialogs, tag] {
                           if (dialogs)
                               dialogs->dismissByTag(tag);
                       }}};
    // Escape reuses the button's action, so the buttons must be filled in before this line.
    dialog.onCancel = dialog.buttons.front().onPressed;
    (void)closeConnection;
    showSessionDialog(manager, dialog);
}

void showOnBlockDialog(OverlayDialogManager &manager, FFI &session, const MsgBoxRequest &box)
{
    const QString id = session.sessionIdText();
    // Stays quiet while this session already shows a dialog about elevation: for id "abc" it looks
    // for "abc-wait-uac" and "abc-request-elevation".
    if (manager.existing(id + u"-wait-uac"_s) || manager.existing(id + u"-request-elevation"_s))
        return;
    // Asking the peer's user for elevation comes with the elevation dialogs; until then the
    // user waits.
    showClosingBox(manager, session, box, u"Wait"_s, u"Request Elevation"_s);
}

void showElevationError(OverlayDialogManager &manager, FFI &session, const MsgBoxRequest &box)
{
    showClosingBox(manager, session, box, u"Cancel"_s, u"Retry"_s);
}

// Unlike the login forms, this one leaves other open dialogs alone.
void showWindowsSessionsDialog(OverlayDialogManager &manager, FFI &session, const QString &title,
    const QString &text, const QString &sessions, Close closeConnection)
{
    auto *choice = new QComboBox;
    choice->setObjectName(u"windowsSessions"_s);
    // Text that is not a JSON array gives an empty array, and so an empty choice rather than an
    // error.
    for (const QJsonValue &each : QJsonDocument::fromJson(sessions.toUtf8()).array()) {
        const QJsonObject entry = each.toObject();
        // Going through a variant accepts the sid as a number or as text: 2 and "2" both become
        // "2". Reading a number directly as a string would give an empty one, and the entry would
        // be skipped.
        const QString sid = entry.value("sid"_L1).toVariant().toString();
        if (!sid.isEmpty())
            choice->addItem(entry.value("name"_L1).toString(), sid);
    }
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    QPointer<FFI> target(&session);
    formDialog(
        manager, tagOf(session, u"windows-sessions"_s), title, {label, choice},
        [target, choice] {
            // With no entries there is nothing to select, so OK closes the form without sending
            // anything.
            if (target && choice->count() > 0)
                target->sendSelectedSessionId(choice->currentData().toString());
        },
        closeConnection);
}

} // namespace connectiondialogs
