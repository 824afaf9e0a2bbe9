// What the core tells the user about the connection: the message boxes chosen by their type,
// the relay hint, the waiting-for-image notice, toasts, closing a box, and the kind of
// connection.

#include <stdexcept>

#include "FfiModel.h"
#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "common/Logging.h"
#include "common/PeerText.h"
#include "models/input/InputModel.h"
#include "models/services/SessionDialogs.h"
#include "models/services/SessionWindowServices.h"
#include "models/services/WindowServices.h"
#include "models/session/FFI.h"
#include "models/session/SessionReconnect.h"
#include "models/session/SharedStates.h"
#include "models/window/ModelContext.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;

namespace {

constexpr QRgb kRelayGreen = 0xFF388E3C;
// Compared with the whole text of a box before translation; a peer text that differs in one
// character opens an ordinary message box.
const auto kWaitingForImage = "Connected, waiting for image..."_L1;

// Showing and clearing the notice must both build the tag here. It has the form cancelMsgBox()
// uses, so a "tag" of "waiting-for-image" closes the notice too.
QString waitingTag(const QUuid &sessionId)
{
    return sessionId.toString(QUuid::WithoutBraces) + "-waiting-for-image"_L1;
}

/// Whether `text` holds `code` as a whole number, not as part of a longer one ("1045" does not
/// hold "104").
bool holdsErrorCode(const QString &text, QLatin1StringView code)
{
    // Goes on from the next character after a rejected hit. In "1045, 104" the hit at 0 is
    // followed by the digit 5 and rejected; the one at 6 stands alone and is accepted.
    for (qsizetype at = text.indexOf(code); at >= 0; at = text.indexOf(code, at + 1)) {
        const qsizetype end = at + code.size();
        const bool digitBefore = at > 0 && text[at - 1].isDigit();
        const bool digitAfter = end < text.size() && text[end].isDigit();
        if (!digitBefore && !digitAfter)
            return true;
    }
    return false;
}

} // namespace

// Needs the session id the notice was shown under. It only takes the dialog down; the timer and
// the waiting flags are up to the caller.
void clearWaitingForImage(SessionDialogs &dialogs, const QUuid &sessionId)
{
    dialogs.dismissByTag(waitingTag(sessionId));
}

// Chooses by type first, then by the waiting text, then by the title, and the first match wins: a
// box of type "input-password" asks for the password whatever its text says. Only the relay hint
// and the ordinary box return a future of their own; the other branches finish at once.
QFuture<void> FfiModel::handleMsgBox(const QJsonObject &event, const QUuid &sessionId)
{
    if (!m_ffi)
        return async::done();
    FFI &session = *m_ffi;
    SessionDialogs &dialogs = session.dialogManager();
    MsgBoxRequest box;
    box.sessionId = sessionId.toString(QUuid::WithoutBraces);
    box.type = event.value("type"_L1).toString();
    // A peer's texts are bounded before anything lays them out or keeps them in a tag.
    box.title = boundedPeerText(event.value("title"_L1).toString(), kMessageTitleLimit);
    box.text = boundedPeerText(event.value("text"_L1).toString(), kMessageTextLimit);
    box.link = event.value("link"_L1).toString();
    // A link that is too long is dropped whole, because a shortened one would lead somewhere else.
    if (box.link.size() > kMessageLinkLimit) {
        qCWarning(lcSession) << "[FFI] dropped a message box link of" << box.link.size()
                             << "characters";
        box.link.clear();
    }
    const QString &type = box.type;
    // The flag is the text "true"; a JSON boolean reads as an empty string and counts as false.
    const bool hasRetry = event.value("hasRetry"_L1).toString() == "true"_L1;
    // The type is matched by substring, so "elevation-error" and "nocancel-error" also leave
    // relative mouse mode. This happens before any dialog opens.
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
        dialogs.enterUserLoginDialog(session, type == "terminal-admin-login-request-approval"_L1);
    } else if (type == "terminal-admin-login-password"_L1) {
        dialogs.enterUserLoginAndPasswordDialog(session);
    } else if (type == "restarting"_L1) {
        m_reconnect->handleRestarting(sessionId);
    } else if (type == "restarting-show"_L1) {
        m_reconnect->resetRestartReconnectState();
        // The false means a plain reconnect, not one through the relay.
        m_reconnect->reconnect(sessionId, false);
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
        // The offline rule is consulted only when the core did not ask for a retry itself.
        const bool retry
            = hasRetry || m_reconnect->shouldAutoRetryOnOffline(type, box.title, box.text);
        return showMsgBox(sessionId, type, box.title, box.text, box.link, retry);
    }
    return async::done();
}

QFuture<void> FfiModel::showRelayHintDialog(
    const QUuid &sessionId, const QString &type, const QString &title, const QString &text)
{
    // `text` stays untranslated because the error codes are looked for in it, not in the
    // translation.
    QString shown = translate(m_context, text);
    // The tip does not help where the connection was reset.
    if (!holdsErrorCode(text, "10054"_L1) && !holdsErrorCode(text, "104"_L1))
        shown += u"\n\n"_s + translate(m_context, u"relay_hint_tip"_s);
    MsgBoxRequest box;
    box.sessionId = sessionId.toString(QUuid::WithoutBraces);
    box.type = type;
    box.title = title;
    box.text = shown;
    // Once peer information is there and a note may be asked for, askNoteThenClose() takes over
    // and the buttons below are not shown.
    if (m_ffi && allowAskForNoteAtEndOfConnection(false) && m_pi.isSet)
        return askNoteThenClose(box, true);
    if (!m_ffi)
        return async::done();

    SessionDialogs *dialogs = &m_ffi->dialogManager();
    ModelContext *context = &m_context;
    QPointer<FfiModel> self(this);
    // Session id and type joined by a hyphen, as cancelMsgBox() builds it, so the core can close
    // this hint with the tag "relay-hint" or "relay-hint2".
    const QString tag = box.sessionId + u'-' + type;
    // The session is checked after closeConnection(), since the dialogs are reached through it and
    // may be gone by then. The context is used without a check and has to outlive the dialog.
    const auto close = [context, dialogs, tag, self] {
        context->sessionWindow().closeConnection();
        if (self && self->m_ffi)
            dialogs->dismissByTag(tag);
    };
    // The buttons may be pressed after the model is gone, so both reconnect actions test the
    // guard. They differ only in the last argument: true goes through the relay, false does not.
    const auto viaRelay = [self, sessionId] {
        if (self)
            self->m_reconnect->reconnect(sessionId, true);
    };
    const auto retry = [self, sessionId] {
        if (self)
            self->m_reconnect->reconnect(sessionId, false);
    };
    SessionDialog dialog;
    dialog.tag = tag;
    dialog.type = type;
    dialog.title = title;
    dialog.text = shown;
    dialog.onCancel = close;
    // Both forms offer the same three actions. "relay-hint" ends with Retry, while "relay-hint2"
    // ends with the relay button, in green.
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

void FfiModel::showConnectedWaitingForImage(
    const QUuid &sessionId, const QString &type, const QString &title, const QString &text)
{
    if (!m_waitForFirstImage || !m_ffi)
        return; // a frame is shown already
    qCDebug(lcSession) << "[FFI] waiting-for-image notice shown";
    ModelContext *context = &m_context;
    SessionDialog dialog;
    dialog.tag = waitingTag(sessionId);
    // One notice at a time: a second one under the same tag would leave the first on screen,
    // out of reach of the first frame that clears it (a moved tab or a display opened in its
    // own window hears it both from the peer and from the window it came from).
    m_ffi->dialogManager().dismissByTag(dialog.tag);
    dialog.type = type;
    dialog.title = title;
    dialog.text = text;
    // Holds just the window's context, so Cancel still closes the connection when this model is
    // gone.
    const auto close = [context] { context->sessionWindow().closeConnection(); };
    dialog.buttons = {{u"Cancel"_s, true, {}, close}};
    dialog.onCancel = close;
    m_ffi->dialogManager().showDialog(dialog);
    setWaitForImageDialogShow(true);
    // If no frame comes within kWaitForImageDelay, 1500 ms, onWaitForImageTimeout() takes the next
    // step.
    m_waitForImageTimer->start(kWaitForImageDelay);
    // Telling the core is the last step and may fail: the notice is up and the timer runs already,
    // so an exception is only logged.
    try {
        async::onFinished(
            m_context.platformFFI().sessionOps().sessionOnWaitingForImageDialogShow(sessionId),
            this, [](const QFuture<void> &) {});
    } catch (const std::exception &error) {
        qCDebug(lcSession) << "sessionOnWaitingForImageDialogShow failed:" << error.what();
    }
}

void FfiModel::onWaitForImageTimeout()
{
    // The timer may still fire after the first frame has come, so the flag is tested again here.
    if (!m_waitForFirstImage || m_textureRenderSwitching)
        return;
    // Some peers wait at their login screen until a password is typed, even an empty one.
    qCInfo(lcSession) << "[FFI] no frame yet: typing an empty OS password on the peer";
    if (m_ffi)
        m_ffi->inputModel().inputOsPassword(QString());
}

void FfiModel::handleToast(const QJsonObject &event)
{
    // A missing duration means 2000 ms. A present value must be a JSON number: the text "2000"
    // throws, and so does null. Fractions are cut off, 1500.9 becoming 1500.
    const QJsonValue duration = event.value("dur_msec"_L1);
    if (!duration.isUndefined() && !duration.isDouble())
        throw std::invalid_argument("\"dur_msec\" is not a number");
    const std::chrono::milliseconds shown(qint64(duration.toDouble(2000)));
    const QString text = boundedPeerText(event.value("text"_L1).toString(), kToastTextLimit);
    WindowServices &services = m_context.windowServices();
    // An empty text asks for the loading toast, which takes only the duration; the type is not
    // looked at.
    if (text.isEmpty()) {
        services.showLoadingToast(shown);
        return;
    }
    // A missing type counts as "info". The match is by substring, so a longer type that contains
    // "error" gets the error style as well.
    const bool error = event.value("type"_L1).toString(u"info"_s).contains("error"_L1);
    services.showSessionToast(translate(m_context, text),
        error ? WindowServices::ToastStyle::error : WindowServices::ToastStyle::normal, shown);
}

// The core sends only the second half of the tag. For session id S and tag "relay-hint" the dialog
// "S-relay-hint" is closed; the id must be written without braces, as it was when the dialog was
// tagged.
void FfiModel::cancelMsgBox(const QJsonObject &event, const QUuid &sessionId)
{
    if (!m_ffi)
        return;
    m_ffi->dialogManager().dismissByTag(
        sessionId.toString(QUuid::WithoutBraces) + u'-' + event.value("tag"_L1).toString());
}

void FfiModel::setConnectionType(
    const QString &peerId, bool secure, bool direct, const QString &streamType)
{
    // The cached copy is what handleCachedPeerData() reads in the window a tab moves to, so it
    // must change together with the model's own values.
    m_cachedPeerData.secure = secure;
    m_cachedPeerData.direct = direct;
    m_cachedPeerData.streamType = streamType;
    m_secure = secure;
    m_direct = direct;
    // Sessions without a tab of their own (no connection type here) keep the model's values.
    if (ConnectionType *type = ConnectionTypeState::find(m_context.registry(), peerId)) {
        type->setSecure(secure);
        type->setDirect(direct);
        type->setStreamType(streamType);
    }
}
