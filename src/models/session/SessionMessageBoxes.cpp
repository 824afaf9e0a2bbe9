/*
 * Turns the core's message events into dialogs, toasts and reconnects. handleMsgBox bounds the
 * peer's texts, then picks a dialog by type, text or title; whatever matches no special case ends
 * in showMsgBox, which also arms or resets the automatic reconnect kept by SessionReconnect. An
 * open dialog is found again by a tag that starts with the session id without braces, so showing
 * and dismissing must build it the same way. Callbacks that reach back into this object hold it
 * through a QPointer and test it first, since a dialog or a delay can outlast it.
 */
#include "SessionMessageBoxes.h"

#include <stdexcept>

#include <QJsonObject>
#include <QPointer>

#include "QuorvaneSessionOps.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "common/Logging.h"
#include "common/PeerText.h"
#include "models/input/InputModel.h"
#include "models/services/MsgBoxRequest.h"
#include "models/services/SessionDialogs.h"
#include "models/services/SessionWindowServices.h"
#include "models/services/WindowServices.h"
#include "models/session/AwaitingModel.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SessionReconnect.h"
#include "models/window/AppOptions.h"
#include "models/window/ModelContext.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;

namespace {

// QRgb is laid out as 0xAARRGGBB, so the leading FF makes the colour opaque.
constexpr QRgb kRelayGreen = 0xFF388E3C;
// Matched exactly against the untranslated event text in handleMsgBox; any other wording falls
// through to the later branches there.
const auto kWaitingForImage = "Connected, waiting for image..."_L1;

// Shared by showConnectedWaitingForImage and clearWaitingForImage, so that the notice opened by
// one is found by the other.
QString waitingTag(const QUuid &sessionId)
{
    return sessionId.toString(QUuid::WithoutBraces) + "-waiting-for-image"_L1;
}

/// Whether `text` holds `code` as a whole number, not as part of a longer one ("1045" does not
/// hold "104").
bool holdsErrorCode(const QString &text, QLatin1StringView code)
{
    // A rejected hit does not end the search. In "1045 104" the hit at 0 is followed by the digit
    // 5, the next one at 5 stands alone, and the result is true.
    for (qsizetype at = text.indexOf(code); at >= 0; at = text.indexOf(code, at + 1)) {
        const qsizetype end = at + code.size();
        // The position tests come first, as a code at the very start or end of the text has no
        // neighbour to index.
        const bool digitBefore = at > 0 && text[at - 1].isDigit();
        const bool digitAfter = end < text.size() && text[end].isDigit();
        if (!digitBefore && !digitAfter)
            return true;
    }
    return false;
}

} // namespace

SessionMessageBoxes::SessionMessageBoxes(FfiModel &model)
    : QObject(&model)
    , m_model(model)
{
}

// Touches neither the model's waiting flag nor its timer, both of which
// showConnectedWaitingForImage sets; the caller has to see to them.
void clearWaitingForImage(SessionDialogs &dialogs, const QUuid &sessionId)
{
    dialogs.dismissByTag(waitingTag(sessionId));
}

// The order of the tests matters: types with a handling of their own come first, then the waiting
// text, then the privacy title, and the rest gets the generic box. Only the relay hint and the
// generic box pass on a future of their own; the other branches return a finished one, so whoever
// waits on it goes on while their dialog is still open.
QFuture<void> SessionMessageBoxes::handleMsgBox(const QJsonObject &event, const QUuid &sessionId)
{
    if (!m_model.ffi())
        return async::done();
    FFI &session = *m_model.ffi();
    SessionDialogs &dialogs = session.dialogManager();
    MsgBoxRequest box;
    box.sessionId = sessionId.toString(QUuid::WithoutBraces);
    // A missing or non-string field reads as an empty string, so an event without a type matches
    // none of the type tests below and is judged by its text or title.
    box.type = event.value("type"_L1).toString();
    // A peer's texts are bounded before anything lays them out or keeps them in a tag.
    box.title = boundedPeerText(event.value("title"_L1).toString(), kMessageTitleLimit);
    box.text = boundedPeerText(event.value("text"_L1).toString(), kMessageTextLimit);
    box.link = event.value("link"_L1).toString();
    // An overlong link is dropped whole, since a cut one would point somewhere else; the box is
    // still shown. A link of exactly the limit is kept.
    if (box.link.size() > kMessageLinkLimit) {
        qCWarning(lcSession) << "[FFI] dropped a message box link of" << box.link.size()
                             << "characters";
        box.link.clear();
    }
    const QString &type = box.type;
    // The flag travels as the string "true"; a JSON boolean would read as an empty string here and
    // count as no retry.
    const bool hasRetry = event.value("hasRetry"_L1).toString() == "true"_L1;
    // contains also catches compound types such as "elevation-error", whose own branch comes
    // further down.
    if (box.title == "Connection Error"_L1 || type == "restarting"_L1 || type.contains("error"_L1))
        session.inputModel().setRelativeMouseMode(false);

    if (type == "re-input-password"_L1) {
        dialogs.wrongPasswordDialog(session, box);
    } else if (type == "input-2fa"_L1) {
        dialogs.enter2FaDialog(session);
    } else if (type == "input-password"_L1) {
        dialogs.enterPasswordDialog(session);
    } else if (type == "terminal-admin-login"_L1
        || type == "terminal-admin-login-request-approval"_L1) {
        // One dialog serves both types; the flag is true only for the one ending in
        // "-request-approval".
        dialogs.enterUserLoginDialog(session, type == "terminal-admin-login-request-approval"_L1);
    } else if (type == "terminal-admin-login-password"_L1) {
        dialogs.enterUserLoginAndPasswordDialog(session);
    } else if (type == "restarting"_L1) {
        m_model.reconnecting().handleRestarting(sessionId);
    } else if (type == "restarting-show"_L1) {
        // The pending restart timer is stopped first, otherwise it could fire later and start a
        // second reconnect on top of this one.
        m_model.reconnecting().resetRestartReconnectState();
        m_model.reconnecting().reconnect(sessionId, false);
    } else if (type == "wait-remote-accept-nook"_L1) {
        dialogs.showWaitAcceptDialog(session, box);
    } else if (type == "on-uac"_L1 || type == "on-foreground-elevated"_L1) {
        dialogs.showOnBlockDialog(session, box);
    } else if (type == "wait-uac"_L1) {
        dialogs.showWaitUacDialog(session, type);
    } else if (type == "elevation-error"_L1) {
        dialogs.showElevationError(session, box);
    } else if (type == "relay-hint"_L1 || type == "relay-hint2"_L1) {
        return showRelayHintDialog(sessionId, type, box.title, box.text);
    } else if (box.text == kWaitingForImage) {
        showConnectedWaitingForImage(sessionId, type, box.title, box.text);
    } else if (box.title == "Privacy mode"_L1) {
        showPrivacyFailedDialog(sessionId, type, box.title, box.text, box.link, hasRetry);
    } else {
        // When the event itself offers a retry, the short circuit skips shouldAutoRetryOnOffline,
        // so its offline window is not started by such an event.
        const bool retry = hasRetry
            || m_model.reconnecting().shouldAutoRetryOnOffline(type, box.title, box.text);
        return showMsgBox(sessionId, type, box.title, box.text, box.link, retry);
    }
    return async::done();
}

QFuture<void> SessionMessageBoxes::showRelayHintDialog(
    const QUuid &sessionId, const QString &type, const QString &title, const QString &text)
{
    // Only the shown text is translated. The error codes are looked up in the original, so the
    // choice does not depend on the user's language.
    QString shown = translate(m_model.context(), text);
    // The tip does not help where the connection was reset.
    if (!holdsErrorCode(text, "10054"_L1) && !holdsErrorCode(text, "104"_L1))
        shown += u"\n\n"_s + translate(m_model.context(), u"relay_hint_tip"_s);
    MsgBoxRequest box;
    box.sessionId = sessionId.toString(QUuid::WithoutBraces);
    box.type = type;
    box.title = title;
    box.text = shown;
    if (m_model.ffi() && allowAskForNoteAtEndOfConnection(false) && m_model.peerInfo().isSet)
        return askNoteThenClose(box, true);
    if (!m_model.ffi())
        return async::done();

    // The callbacks keep plain pointers: the dialogs are used only after self and its session were
    // tested, while the context is used directly and must outlive the dialog.
    SessionDialogs *dialogs = &m_model.ffi()->dialogManager();
    ModelContext *context = &m_model.context();
    QPointer<SessionMessageBoxes> self(this);
    // The same form as in cancelMsgBox, so an event whose "tag" is this type closes the dialog.
    const QString tag = box.sessionId + u'-' + type;
    // self is tested after closeConnection, not before, so a close that destroys this object or
    // detaches its session leaves the dialogs untouched.
    const auto close = [context, dialogs, tag, self] {
        context->sessionWindow().closeConnection();
        if (self && self->m_model.ffi())
            dialogs->dismissByTag(tag);
    };
    const auto viaRelay = [self, sessionId] {
        if (self)
            self->m_model.reconnecting().reconnect(sessionId, true);
    };
    const auto retry = [self, sessionId] {
        if (self)
            self->m_model.reconnecting().reconnect(sessionId, false);
    };
    SessionDialog dialog;
    dialog.tag = tag;
    dialog.type = type;
    dialog.title = title;
    dialog.text = shown;
    dialog.onCancel = close;
    // "relay-hint" lists the relay before "Retry" with no colour of its own; "relay-hint2" puts it
    // last, in kRelayGreen. The actions are the same in both.
    if (type == "relay-hint"_L1) {
        dialog.buttons = {{u"Close"_s, true, {}, close},
            {u"Connect via relay"_s, true, {}, viaRelay}, {u"Retry"_s, false, {}, retry}};
    } else {
        dialog.buttons = {{u"Close"_s, true, {}, close}, {u"Retry"_s, false, {}, retry},
            {u"Connect via relay"_s, false, kRelayGreen, viaRelay}};
    }
    dialogs->showDialog(dialog);
    return async::done();
}

// Replaces the notice if one is up, marks it as shown in the model, starts the model's wait timer
// and tells the core. Once the first image has come none of this happens, so a late event cannot
// cover the picture.
void SessionMessageBoxes::showConnectedWaitingForImage(
    const QUuid &sessionId, const QString &type, const QString &title, const QString &text)
{
    if (!m_model.waitForFirstImage() || !m_model.ffi())
        return; // a frame is shown already
    qCDebug(lcSession) << "[FFI] waiting-for-image notice shown";
    ModelContext *context = &m_model.context();
    SessionDialog dialog;
    dialog.tag = waitingTag(sessionId);
    // One notice at a time: a second one under the same tag would leave the first on screen,
    // out of reach of the first frame that clears it (a moved tab or a display opened in its
    // own window hears it both from the peer and from the window it came from).
    m_model.ffi()->dialogManager().dismissByTag(dialog.tag);
    dialog.type = type;
    dialog.title = title;
    dialog.text = text;
    // Captures the context alone, so cancelling does not depend on this object still being there.
    const auto close = [context] { context->sessionWindow().closeConnection(); };
    dialog.buttons = {{u"Cancel"_s, true, {}, close}};
    dialog.onCancel = close;
    m_model.ffi()->dialogManager().showDialog(dialog);
    m_model.setWaitForImageDialogShow(true);
    m_model.waitForImageTimer().start(FfiModel::kWaitForImageDelay);
    // The notice is up by now and stays whatever the core answers, so a throw from the call is
    // only logged and the result is not used.
    try {
        async::onFinished(m_model.ffi()->sessionOps().sessionOnWaitingForImageDialogShow(sessionId),
            this, [](const QFuture<void> &) {});
    } catch (const std::exception &error) {
        qCDebug(lcSession) << "sessionOnWaitingForImageDialogShow failed:" << error.what();
    }
}

// Hands msgBox no actions and, unlike showMsgBox, leaves the reconnect timer and its waits alone.
void SessionMessageBoxes::prompt(const QUuid &sessionId, const QString &type, const QString &text)
{
    if (!m_model.ffi())
        return;
    MsgBoxRequest box;
    box.sessionId = sessionId.toString(QUuid::WithoutBraces);
    box.type = type;
    box.title = u"Prompt"_s;
    box.text = text;
    m_model.ffi()->dialogManager().msgBox(box);
}

void SessionMessageBoxes::handleToast(const QJsonObject &event)
{
    const QJsonValue duration = event.value("dur_msec"_L1);
    // An absent duration falls back to 2000 ms below, but one of the wrong kind, JSON null
    // included, throws, and the caller has to expect that.
    if (!duration.isUndefined() && !duration.isDouble())
        throw std::invalid_argument("\"dur_msec\" is not a number");
    const std::chrono::milliseconds shown(qint64(duration.toDouble(2000)));
    const QString text = boundedPeerText(event.value("text"_L1).toString(), kToastTextLimit);
    WindowServices &services = m_model.context().windowServices();
    // Without a text the event asks for a loading toast, and its type is not read.
    if (text.isEmpty()) {
        services.showLoadingToast(shown);
        return;
    }
    const bool error = event.value("type"_L1).toString(u"info"_s).contains("error"_L1);
    services.showSessionToast(translate(m_model.context(), text),
        error ? WindowServices::ToastStyle::error : WindowServices::ToastStyle::normal, shown);
}

void SessionMessageBoxes::cancelMsgBox(const QJsonObject &event, const QUuid &sessionId)
{
    if (!m_model.ffi())
        return;
    // With the tag "waiting-for-image" the result equals waitingTag, so the core can close that
    // notice this way too.
    m_model.ffi()->dialogManager().dismissByTag(
        sessionId.toString(QUuid::WithoutBraces) + u'-' + event.value("tag"_L1).toString());
}

bool SessionMessageBoxes::allowAskForNoteAtEndOfConnection(bool) const
{
    if (!m_model.ffi()
        || !m_model.context().options().mainGetLocalBoolOptionSync(u"allow-ask-for-note"_s))
        return false;
    // The note needs the audit server's id of this connection, which no session holds yet.
    awaitingModel("FfiModel.auditGuid"_L1, "allowAskForNoteAtEndOfConnection"_L1);
    return false;
}

QFuture<void> SessionMessageBoxes::askNoteThenClose(
    const MsgBoxRequest &box, bool closeUnlessCancelled)
{
    if (!m_model.ffi())
        return async::done();
    ModelContext *context = &m_model.context();
    return async::then(
        m_model.ffi()->dialogManager().showConnEndAuditDialogCloseCanceled(*m_model.ffi(), box),
        this, [context, closeUnlessCancelled](bool cancelled) {
            // With closeUnlessCancelled false the connection closes whatever the answer; with true
            // a cancel keeps it open.
            if (!closeUnlessCancelled || !cancelled)
                context->sessionWindow().closeConnection();
        });
}

QFuture<void> SessionMessageBoxes::showMsgBox(const QUuid &sessionId, const QString &type,
    const QString &title, const QString &text, const QString &link, bool retry)
{
    MsgBoxRequest box;
    box.sessionId = sessionId.toString(QUuid::WithoutBraces);
    box.type = type;
    box.title = title;
    box.text = text;
    box.link = link;
    box.inPortForwardWindow = m_model.context().desktopType() == DesktopType::portForward;
    const bool askNote = m_model.ffi() && allowAskForNoteAtEndOfConnection(false)
        && title == "Connection Error"_L1;

    QFuture<void> shown = async::done();
    if (askNote && !retry) {
        shown = askNoteThenClose(box, false);
    } else if (m_model.ffi()) {
        ModelContext *context = &m_model.context();
        QPointer<SessionMessageBoxes> self(this);
        MsgBoxActions actions;
        actions.closeConnection = [context] { context->sessionWindow().closeConnection(); };
        if (retry) {
            // Read before afterMessageBox doubles it, so the box gets the same seconds the timer
            // is then armed with: 1 for the first box of a series, 2 for the next.
            box.reconnectTimeout = int(m_model.reconnecting().reconnectTimeout());
            actions.reconnect = [self, sessionId](bool forceRelay) {
                if (self)
                    self->m_model.reconnecting().reconnect(sessionId, forceRelay);
            };
        }
        if (askNote && retry) {
            actions.onSubmit = [self, box] {
                if (!self)
                    return;
                // Stopped before the note is asked for, or the automatic reconnect could fire
                // while the user is still writing.
                self->m_model.reconnecting().reconnectTimer().stop();
                async::onFinished(
                    self->askNoteThenClose(box, false), self.data(), [](const QFuture<void> &) {});
            };
        }
        m_model.ffi()->dialogManager().msgBox(box, std::move(actions));
    }
    // Reached on each path, even with no session attached and no box shown, so a timer armed by an
    // earlier message does not run on past a newer one.
    m_model.reconnecting().afterMessageBox(retry);
    return shown;
}

void SessionMessageBoxes::showPrivacyFailedDialog(const QUuid &sessionId, const QString &type,
    const QString &title, const QString &text, const QString &link, bool retry)
{
    QPointer<SessionMessageBoxes> self(this);
    // The texts are captured by value, as the caller's references may be gone when the delay ends.
    // The reconnect timer is likewise armed only then, by showMsgBox, not when the event came.
    m_model.context().clock().singleShot(
        kPrivacyFailedDelay, this, [self, sessionId, type, title, text, link, retry] {
            // Not over a session that closed meanwhile.
            if (!self || !self->m_model.ffi() || self->m_model.ffi()->isClosed())
                return;
            async::onFinished(self->showMsgBox(sessionId, type, title, text, link, retry),
                self.data(), [](const QFuture<void> &) {});
        });
}
