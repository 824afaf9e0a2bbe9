/*
 * Carries an elevation attempt from its trigger to its outcome. A block notice or a failed attempt
 * leads through `closeThenRequest` into the request dialog, whose OK calls the core through
 * `connectionrequests` and then opens the wait dialog. The boxes share no object; they know of
 * each other only by the tags built from the session id, which `showOnBlockDialog` looks up in the
 * manager. Button callbacks run long after these functions have returned, so they hold the manager
 * and the session in QPointers and test them at the click.
 */
#include "ElevationDialogs.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

#include "models/dialogs/ConnectionDialogRequests.h"
#include "models/session/FFI.h"
#include "ui/dialogs/CustomAlertDialog.h"
#include "ui/dialogs/DialogServices.h"
#include "ui/dialogs/MsgBox.h"
#include "ui/dialogs/OverlayDialogManager.h"
#include "ui/dialogs/fields/PasswordWidget.h"
#include "ui/dialogs/session/ConnectionDialogs.h"
#include "ui/dialogs/session/SessionDialogParts.h"
#include "ui/theme/MyTheme.h"

using namespace Qt::StringLiterals;

namespace elevationdialogs {

namespace {

constexpr int kElevationIndent = 35;
constexpr int kElevationSmallPixels = 13;
const auto kLogon = "logon"_L1;

// The label has no parent yet; the layout it is added to hands it to that layout's widget. Word
// wrap keeps a long translation from widening the dialog.
QLabel *smallText(const DialogServices &services, const QString &key)
{
    auto *label = new QLabel(services.tr(key));
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(kElevationSmallPixels);
    label->setFont(font);
    return label;
}

/// A radio button whose text, a label of its own, also selects it.
QRadioButton *choice(
    const DialogServices &services, const QString &key, const QString &name, QVBoxLayout *column)
{
    auto *radio = new QRadioButton(services.tr(key));
    radio->setObjectName(name);
    column->addWidget(radio);
    return radio;
}

// Colours are taken from the theme that is current when the notice is built, so a later theme
// change does not reach an open dialog.
QWidget *uacNotice(const DialogServices &services)
{
    const Theme &theme = MyTheme::current();
    auto *box = new QFrame;
    box->setObjectName(u"elevationNotice"_s);
    // The selector names the object, so it must match the name set above. A rule for QFrame would
    // also draw the border around both labels inside, because QLabel is a QFrame.
    box->setStyleSheet(
        u"#elevationNotice { border: 1px solid grey; border-radius: 8px;"
        " background: %1; }"_s.arg(theme.dark ? u"rgba(128, 128, 128, 60)"_s : u"#f2f2f2"_s));
    auto *row = new QHBoxLayout(box);
    auto *icon = new QLabel;
    icon->setPixmap(fieldIcon(FieldIcon::info, theme.colors.onSurface).pixmap(18, 18));
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(smallText(services, u"still_click_uac_tip"_s), 1);
    return box;
}

/// The fields of one request dialog.
struct ElevationForm {
    // Decides the path taken by OK: checked sends the two fields below, unchecked asks the remote
    // user. All three pointers are null until `requestContent` fills them, and the widgets belong
    // to the content, not to this struct.
    QRadioButton *logon = nullptr;
    DialogTextField *user = nullptr;
    PasswordWidget *password = nullptr;
};

// Builds the widget tree and writes the three controls that OK reads later into `form`. The
// returned widget has no parent, so the caller must hand it to a dialog.
QWidget *requestContent(const DialogServices &services, ElevationForm &form)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto *group = new QButtonGroup(content);
    QRadioButton *ask
        = choice(services, u"Ask the remote user for authentication"_s, u"elevationAsk"_s, column);
    // Asking the remote user is the default, which matches the logon block starting hidden below.
    ask->setChecked(true);
    auto *askTip = smallText(services, u"Choose this if the remote account is administrator"_s);
    askTip->setContentsMargins(kElevationIndent, 0, 0, 0);
    column->addWidget(askTip);
    form.logon = choice(services, u"Transmit the username and password of administrator"_s,
        u"elevationLogon"_s, column);
    group->addButton(ask);
    group->addButton(form.logon);

    auto *logonBlock = new QWidget;
    logonBlock->setObjectName(u"elevationLogonBlock"_s);
    auto *block = new QVBoxLayout(logonBlock);
    block->setContentsMargins(kElevationIndent, 0, 0, 0);
    block->addWidget(uacNotice(services));
    form.user = usernameField(services, u"elevation_username_tip"_s, u"elevationUser"_s);
    block->addWidget(form.user);
    form.password = new PasswordWidget(services, false);
    form.password->setObjectName(u"elevationPassword"_s);
    block->addWidget(form.password);
    // The block keeps its room while hidden, so the dialog does not jump when it shows.
    QSizePolicy keep = logonBlock->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    logonBlock->setSizePolicy(keep);
    // `toggled` reports changes only, so the starting state has to be set by hand. Without this
    // the fields would show although "Ask" is selected.
    logonBlock->hide();
    column->addWidget(logonBlock);
    // Selecting the logon choice emits true and shows the block; going back to "Ask" emits false
    // and hides it. What was typed stays in the hidden fields, but OK ignores it then.
    QObject::connect(form.logon, &QRadioButton::toggled, logonBlock, &QWidget::setVisible);
    return content;
}

/// The box of `box` under the session's tag for its type, with the function that closes it.
std::pair<SessionDialog, std::function<void()>> typedBox(
    OverlayDialogManager &manager, FFI &session, const MsgBoxRequest &box)
{
    SessionDialog dialog;
    // A session id text "abc" and a type "error" give the tag "abc-error". Boxes of different
    // types therefore have different tags within one session.
    dialog.tag = session.sessionIdText() + u'-' + box.type;
    dialog.type = box.type;
    dialog.title = box.title;
    dialog.text = box.text;
    QPointer<OverlayDialogManager> dialogs(&manager);
    // The closer takes its own copy of the tag, so it works after `dialog` is gone and closes by
    // tag instead of clearing the whole manager.
    return {dialog, [dialogs, tag = dialog.tag] {
                if (dialogs)
                    dialogs->dismissByTag(tag);
            }};
}

/// Runs `close`, then opens the request dialog while the session and its manager are there.
std::function<void()> closeThenRequest(
    OverlayDialogManager &manager, FFI &session, std::function<void()> close)
{
    QPointer<FFI> target(&session);
    QPointer<OverlayDialogManager> dialogs(&manager);
    // The box is closed first, then both pointers are tested, since either object may have gone
    // between showing the box and the click.
    return [close = std::move(close), dialogs, target] {
        close();
        if (dialogs && target)
            showRequestElevationDialog(*dialogs, *target);
    };
}

} // namespace

// The one source of this tag: the request dialog is shown under it and the block notice searches
// for it, so both must call this function.
QString requestElevationTag(FFI &session)
{
    return session.sessionIdText() + u"-request-elevation"_s;
}

// Depends on the session alone, not on the type given to `showWaitUacDialog`, so the block notice
// finds a wait dialog of whatever type.
QString waitUacTag(FFI &session)
{
    return session.sessionIdText() + u"-wait-uac"_s;
}

// Replaces all open dialogs with the request. OK leaves it open while a needed value is missing or
// too long; otherwise it sends the request and moves on to the wait dialog.
void showRequestElevationDialog(OverlayDialogManager &manager, FFI &session)
{
    const DialogServices services = manager.services();
    QPointer<FFI> target(&session);
    QPointer<OverlayDialogManager> dialogs(&manager);
    // Has to come before `show`, or it would dismiss the new dialog too.
    manager.dismissAll();
    manager.show(
        [=](const DialogCloser &close) -> QWidget * {
            // Shared because the OK callback reads the controls after this builder has returned.
            auto form = std::make_shared<ElevationForm>();
            auto *dialog = new CustomAlertDialog(requestContent(services, *form));
            dialog->setTitle(dialogTitle(services, u"Request Elevation"_s));
            const auto ok = [=] {
                if (!target)
                    return;
                // Only this branch needs the fields. Direct elevation sends no credentials and so
                // has nothing to check.
                if (form->logon->isChecked()) {
                    // Checked in order: only the first missing value is named.
                    if (form->user->text().isEmpty()) {
                        form->user->setErrorText(services.tr(u"Empty Username"_s));
                        return;
                    }
                    if (form->password->text().isEmpty()) {
                        form->password->setErrorText(services.tr(u"Empty Password"_s));
                        return;
                    }
                    // Nothing is sent and the dialog stays open, so the password can be shortened.
                    if (form->password->isTooLong())
                        return;
                    connectionrequests::elevateWithLogon(
                        *target, form->user->text(), form->password->text());
                } else {
                    connectionrequests::elevateDirect(*target);
                }
                // The request is already on its way here. Its dialog closes before the wait dialog
                // takes its place.
                close();
                if (dialogs)
                    showWaitUacDialog(*dialogs, *target, u"wait-uac"_s);
            };
            // Cancel only closes the dialog; nothing is sent to the session.
            iconizeOkCancel(
                setOkCancelActions(*dialog, services, u"elevation"_s, ok, [close] { close(); }));
            return dialog;
        },
        DialogShowOptions::tagged(requestElevationTag(session)));
}

// Clears the manager and shows a box with a single OK. That button only hides the note; it does
// not withdraw the elevation request.
void showWaitUacDialog(OverlayDialogManager &manager, FFI &session, const QString &type)
{
    manager.dismissAll();
    SessionDialog dialog;
    dialog.tag = waitUacTag(session);
    dialog.type = type;
    dialog.title = u"Wait"_s;
    dialog.text = u"wait_accept_uac_tip"_s;
    QPointer<OverlayDialogManager> dialogs(&manager);
    dialog.buttons = {{u"OK"_s, false, {}, [dialogs, tag = dialog.tag] {
                           if (dialogs)
                               dialogs->dismissByTag(tag);
                       }}};
    connectiondialogs::showSessionDialog(manager, dialog);
}

void showOnBlockDialog(OverlayDialogManager &manager, FFI &session, const MsgBoxRequest &box)
{
    // A notice arriving during a request or a wait is dropped, not queued. Otherwise it would
    // cover the step that is meant to resolve it.
    if (manager.existing(waitUacTag(session)) || manager.existing(requestElevationTag(session)))
        return;
    const DialogServices &services = manager.services();
    auto [dialog, wait] = typedBox(manager, session, box);
    // The tip follows on the next line for a type containing "uac", and after a blank line for the
    // others.
    dialog.text = services.tr(box.text) + (box.type.contains("uac"_L1) ? u"\n"_s : u"\n\n"_s)
        + services.tr(u"request_elevation_tip"_s);
    // Both buttons close the notice, since `request` runs `wait` first. Cancelling the box equals
    // "Wait", submitting it equals "Request Elevation".
    const auto request = closeThenRequest(manager, session, wait);
    dialog.buttons = {{u"Wait"_s, true, {}, wait}, {u"Request Elevation"_s, false, {}, request}};
    dialog.onCancel = wait;
    dialog.onSubmit = request;
    connectiondialogs::showSessionDialog(manager, dialog);
}

// Closing this box leaves the connection alone: `cancel` dismisses only the tag of this box.
// "Retry" starts over with an empty request dialog.
void showElevationError(OverlayDialogManager &manager, FFI &session, const MsgBoxRequest &box)
{
    auto [dialog, cancel] = typedBox(manager, session, box);
    dialog.buttons = {{u"Cancel"_s, true, {}, cancel}};
    dialog.onCancel = cancel;
    // Without "Retry" Enter does nothing: it would reopen a request the peer refuses anyway.
    if (box.text != "No permission"_L1) {
        // Reached by comparing the raw, untranslated message exactly; a message with other wording
        // or case gets the button.
        const auto retry = closeThenRequest(manager, session, cancel);
        dialog.buttons.append({u"Retry"_s, false, {}, retry});
        dialog.onSubmit = retry;
    }
    connectiondialogs::showSessionDialog(manager, dialog);
}

} // namespace elevationdialogs
