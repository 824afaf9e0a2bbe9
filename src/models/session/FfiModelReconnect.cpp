// Connecting again: the generic message box with its automatic, doubling retry, the retry of a
// peer gone offline, the reconnect after a peer restart, and the delayed privacy-mode failure.

#include <algorithm>

#include "FfiModel.h"
#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "common/Logging.h"
#include "models/input/InputModel.h"
#include "models/services/SessionDialogs.h"
#include "models/services/SessionWindowServices.h"
#include "models/session/AwaitingModel.h"
#include "models/session/FFI.h"
#include "models/window/AppOptions.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

/// Asks the core to reconnect without waiting for it.
void coreReconnect(ModelContext &context, QObject *guard, const QUuid &sessionId, bool forceRelay)
{
    // The catch covers only what is thrown while the call is being made. The outcome carried by
    // the future goes to an empty handler, so callers carry on as if the request had been sent.
    try {
        async::onFinished(
            context.platformFFI().sessionOps().sessionReconnect(sessionId, forceRelay), guard,
            [](const QFuture<void> &) {});
    } catch (const std::exception &error) {
        qCDebug(lcSession) << "sessionReconnect failed:" << error.what();
    }
}

} // namespace

bool FfiModel::allowAskForNoteAtEndOfConnection(bool) const
{
    if (!m_ffi || !m_context.options().mainGetLocalBoolOptionSync(u"allow-ask-for-note"_s))
        return false;
    // The note needs the audit server's id of this connection, which no session holds yet.
    awaitingModel("FfiModel.auditGuid"_L1, "allowAskForNoteAtEndOfConnection"_L1);
    return false;
}

// With closeUnlessCancelled false the connection closes whatever the dialog answers; with true, a
// cancelled dialog leaves it open. The returned future follows the dialog, and without a session
// it is already finished.
QFuture<void> FfiModel::askNoteThenClose(const MsgBoxRequest &box, bool closeUnlessCancelled)
{
    if (!m_ffi)
        return async::done();
    ModelContext *context = &m_context;
    return async::then(m_ffi->dialogManager().showConnEndAuditDialogCloseCanceled(*m_ffi, box),
        this, [context, closeUnlessCancelled](bool cancelled) {
            if (!closeUnlessCancelled || !cancelled)
                context->sessionWindow().closeConnection();
        });
}

// Shows the box and sets up the retry timer in one go. The returned future is already finished,
// except where the note dialog replaces the box: then it lasts until that dialog is answered and
// the connection closed.
QFuture<void> FfiModel::showMsgBox(const QUuid &sessionId, const QString &type,
    const QString &title, const QString &text, const QString &link, bool retry)
{
    MsgBoxRequest box;
    box.sessionId = sessionId.toString(QUuid::WithoutBraces);
    box.type = type;
    box.title = title;
    box.text = text;
    box.link = link;
    box.inPortForwardWindow = m_context.desktopType() == DesktopType::portForward;
    const bool askNote
        = m_ffi && allowAskForNoteAtEndOfConnection(false) && title == "Connection Error"_L1;

    QFuture<void> shown = async::done();
    if (askNote && !retry) {
        shown = askNoteThenClose(box, false);
    } else if (m_ffi) {
        ModelContext *context = &m_context;
        QPointer<FfiModel> self(this);
        MsgBoxActions actions;
        actions.closeConnection = [context] { context->sessionWindow().closeConnection(); };
        if (retry) {
            // Read before the doubling below, so that the box shows the same number of seconds the
            // timer is started with.
            box.reconnectTimeout = int(m_reconnectTimeout);
            actions.reconnect = [self, sessionId](bool forceRelay) {
                if (self)
                    self->reconnect(sessionId, forceRelay);
            };
        }
        // Submitting stops the timer started further down, so the automatic retry cannot run while
        // the user is still writing the note.
        if (askNote && retry) {
            actions.onSubmit = [self, box] {
                if (!self)
                    return;
                self->m_reconnectTimer->stop();
                async::onFinished(
                    self->askNoteThenClose(box, false), self.data(), [](const QFuture<void> &) {});
            };
        }
        m_ffi->dialogManager().msgBox(box, std::move(actions));
    }
    // Stopped on both paths: a message without retry also calls off the retry an earlier box had
    // pending.
    m_reconnectTimer->stop();
    if (retry) {
        // From a reset value of 1, messages in a row wait 1, 2, 4 and so on seconds until the cap
        // is reached.
        m_reconnectTimer->start(std::chrono::seconds(m_reconnectTimeout));
        // Doubling, in 64 bits, up to a cap: a peer that stays away is not waited on for ever.
        m_reconnectTimeout = std::min(m_reconnectTimeout * 2, kMaxReconnectTimeout);
    } else {
        // A message without retry ends the series: the next one starts at 1 second again, and
        // shouldAutoRetryOnOffline starts a new offline period.
        m_reconnectTimeout = 1;
        m_offlineSince.reset();
    }
    return shown;
}

// Matches the exact type, title and text, and only once peer information was handled, so a peer
// offline at the first attempt is not retried. The call changes state: the first match records the
// time and returns true, and later ones return true while the window measured from that time
// lasts.
bool FfiModel::shouldAutoRetryOnOffline(
    const QString &type, const QString &title, const QString &text)
{
    if (type != "error"_L1 || title != "Connection Error"_L1
        || text != "Remote desktop is offline"_L1 || !m_pi.isSet)
        return false;
    const std::chrono::milliseconds now = m_context.clock().now();
    if (!m_offlineSince) {
        m_offlineSince = now;
        return true;
    }
    // The cast drops fractions, so 1.9 seconds count as 1.
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - *m_offlineSince);
    return elapsed < kOfflineRetryWindow;
}

// Leaves the old connection's state behind before the new one reports: relative mouse mode, a
// pending monitor restore and the permissions are dropped. A request that throws is only logged in
// coreReconnect, so the loading dialog appears even then.
void FfiModel::reconnect(const QUuid &sessionId, bool forceRelay)
{
    if (m_ffi)
        m_ffi->inputModel().setRelativeMouseMode(false);
    cancelPendingMonitorRestore();
    coreReconnect(m_context, this, sessionId, forceRelay);
    clearPermissions();
    if (!m_ffi)
        return;
    SessionDialogs &dialogs = m_ffi->dialogManager();
    // Must come before showLoading, or it would dismiss the new loading dialog as well.
    dialogs.dismissAll();
    ModelContext *context = &m_context;
    dialogs.showLoading(
        u"Connecting..."_s, [context] { context->sessionWindow().closeConnection(); });
}

// Makes a first attempt at once, without forcing the relay, and then starts the delay timer.
// Unlike reconnect it leaves the dialogs alone. The running timer is the only mark that a restart
// is being handled, so repeated notices do nothing until it ends.
void FfiModel::handleRestarting(const QUuid &sessionId)
{
    if (m_restartReconnectTimer->isActive())
        return; // a restart is already being handled
    if (m_ffi)
        m_ffi->inputModel().setRelativeMouseMode(false);
    cancelPendingMonitorRestore();
    coreReconnect(m_context, this, sessionId, false);
    clearPermissions();
    m_restartReconnectTimer->start(kRestartReconnectDelay);
}

// Besides calling off the delayed step, this lets handleRestarting accept the next restart notice,
// since it tests nothing but this timer.
void FfiModel::resetRestartReconnectState()
{
    m_restartReconnectTimer->stop();
}

void FfiModel::showPrivacyFailedDialog(const QUuid &sessionId, const QString &type,
    const QString &title, const QString &text, const QString &link, bool retry)
{
    // The strings are captured by value because the caller's references need not outlive the
    // delay.
    QPointer<FfiModel> self(this);
    m_context.clock().singleShot(
        kPrivacyFailedDelay, this, [self, sessionId, type, title, text, link, retry] {
            // Not over a session that closed meanwhile.
            if (!self || !self->m_ffi || self->m_ffi->isClosed())
                return;
            async::onFinished(self->showMsgBox(sessionId, type, title, text, link, retry),
                self.data(), [](const QFuture<void> &) {});
        });
}
