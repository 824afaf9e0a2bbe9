/*
 * Carries out session actions by passing them to the session's requests, its dialog manager or the
 * window's services. Actions that wait for an answer hold the session through a QPointer and test
 * it again when the answer comes, because the session can end meanwhile. Dialogs are tagged with
 * the session id plus a purpose, and that tag is how their buttons dismiss them. The
 * input-blocking state lives in the window's registry by peer id, not in the session.
 */
#include "ControlActions.h"

#include <functional>

#include <QPointer>

#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "models/frames/ScreenshotFlow.h"
#include "models/services/SessionDialogs.h"
#include "models/services/SessionWindowServices.h"
#include "models/services/WindowServices.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SessionRequests.h"
#include "models/session/SharedStates.h"
#include "models/window/AppOptions.h"
#include "models/window/ModelContext.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;

namespace controlactions {

namespace {

/// A yes-or-no question of the session: "Cancel" closes it, "OK" (or Enter) closes it and runs
/// `onOk` while the session is still there.
void confirm(FFI &session, const QString &purpose, const QString &title, const QString &text,
    std::function<void(FFI &)> onOk)
{
    // The buttons can outlive this call and the session, so they capture the guard and the tag by
    // value, never the `session` reference.
    const QPointer<FFI> guard(&session);
    const QString tag = session.sessionIdText() + u'-' + purpose;
    const auto close = [guard, tag] {
        if (guard)
            guard->dialogManager().dismissByTag(tag);
    };
    // The dialog is dismissed before `onOk` runs, and the guard is tested again after that, since
    // `close` may have found no session.
    const auto ok = [guard, close, onOk = std::move(onOk)] {
        close();
        if (guard)
            onOk(*guard);
    };
    SessionDialog dialog;
    dialog.tag = tag;
    dialog.type = u"info"_s;
    dialog.title = title;
    dialog.text = text;
    dialog.buttons = {{u"Cancel"_s, true, {}, close}, {u"OK"_s, false, {}, ok}};
    dialog.onCancel = close;
    dialog.onSubmit = ok;
    session.dialogManager().showDialog(dialog);
}

} // namespace

QFuture<void> connectWithToken(
    ModelContext &window, const QString &peerId, FFI &session, UriLinkType kind)
{
    return window.windowServices().connectWithToken(peerId, kind,
        sessionrequests::connToken(session),
        sessionrequests::commonValue(session, u"login_method"_s).value_or(QString()));
}

// With an access token stored, the note dialog shows at once; without one, it follows a successful
// login, and a cancelled login shows nothing.
QFuture<void> connectionNote(ModelContext &window, FFI &session)
{
    const QPointer<FFI> guard(&session);
    if (!window.options().localOption(u"access_token"_s).isEmpty()) {
        session.dialogManager().showAuditDialog(session);
        return async::done();
    }
    ModelContext *context = &window;
    return async::then(
        window.windowServices().loginDialog(), &window, [context, guard](bool loggedIn) {
            if (!loggedIn)
                return;
            // The main window keeps the account: it reads the user that just logged in.
            (void)async::tolerant(async::discardValue(context->windowServices().callWindow(
                                                          0, u"refresh_current_user"_s, {}),
                                      context),
                context, "[Toolbar] the main window did not refresh the user:");
            // The session may have ended while the login dialog was open. The account refresh
            // above goes ahead even then, as it does not depend on the session.
            if (guard)
                guard->dialogManager().showAuditDialog(*guard);
        });
}

bool blockInput(ModelContext &window, const QString &peerId)
{
    // A peer with no registered state counts as not blocked.
    const ObservableBool *state = BlockInputState::find(window.registry(), peerId);
    return state && state->value();
}

void toggleBlockInput(ModelContext &window, const QString &peerId, FFI &session)
{
    // The value is read once, so the request and the stored state agree: from false, "block-input"
    // is sent and true is stored; from true, "unblock-input" and false. The state changes without
    // waiting for the peer's answer.
    const bool blocked = blockInput(window, peerId);
    sessionrequests::sendToggleOption(session, blocked ? u"unblock-input"_s : u"block-input"_s);
    BlockInputState::set(window.registry(), peerId, !blocked);
}

void takeScreenshot(FFI &session)
{
    // A second request while one is running is dropped silently.
    if (screenshotflow::screenshotInProgress(session))
        return;
    const int display = session.ffiModel().currentDisplay();
    // Display -1 gets a message box instead of a capture; other values, 0 included, go on to the
    // screenshot flow.
    if (display == -1) {
        MsgBoxRequest box;
        box.sessionId = session.sessionIdText();
        box.type = QString::fromLatin1(screenshotflow::kType) + u"-info"_s;
        box.title = QString::fromLatin1(screenshotflow::kTitle);
        box.text = u"screenshot-merged-screen-not-supported-tip"_s;
        session.dialogManager().msgBox(box);
        return;
    }
    (void)screenshotflow::takeScreenshot(session, display);
}

void confirmRestartRemoteDevice(FFI &session, const QString &peerId)
{
    PlatformFFI &core = session.context().platformFFI();
    const PeerInfo &peer = session.ffiModel().peerInfo();
    // The peer as user@host(id), even when it told neither its user nor its host.
    const QString device = u"%1@%2(%3) ?"_s.arg(peer.username, peer.hostname, peerId);
    // User "ann" on host "pc" with id 123 reads "ann@pc(123) ?"; with both names empty it reads
    // "@(123) ?".
    confirm(session, u"restart-remote-device"_s, translate(core, u"Restart remote device"_s),
        translate(core, u"Are you sure you want to restart"_s) + u" \n"_s + device,
        &sessionrequests::restartRemoteDevice);
}

void confirmSwitchSides(FFI &session, const QString &peerId)
{
    // This does not go through confirm(), whose OK dismisses the dialog before acting: here OK
    // leaves it open while the request is under way.
    const QPointer<FFI> guard(&session);
    const QString tag = session.sessionIdText() + u"-switch-sides"_s;
    SessionDialog dialog;
    dialog.tag = tag;
    dialog.type = u"info"_s;
    dialog.title = u"Switch Sides"_s;
    dialog.text = u"Please confirm if you want to share your desktop?"_s;
    const auto close = [guard, tag] {
        if (guard)
            guard->dialogManager().dismissByTag(tag);
    };
    // The tab closes once the core switched, and takes the dialog with it.
    const auto ok = [guard, peerId] {
        if (!guard)
            return;
        // The connection is closed only in the continuation of the switch request, so a failed
        // request leaves the tab open and is logged.
        ModelContext *context = &guard->context();
        (void)async::tolerant(
            async::then(sessionrequests::switchSides(*guard), guard.data(),
                [context, peerId] { context->sessionWindow().closeConnection(peerId); }),
            guard.data(), "[Session] switching sides was not requested:");
    };
    dialog.buttons = {{u"Cancel"_s, true, {}, close}, {u"OK"_s, false, {}, ok}};
    dialog.onCancel = close;
    dialog.onSubmit = ok;
    session.dialogManager().showDialog(dialog);
}

} // namespace controlactions
