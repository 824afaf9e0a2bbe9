/*
 * Reconnects a session on request and through two single-shot timers, one armed after a message
 * box with a growing wait, one after a peer restart. Each attempt ends relative mouse mode,
 * cancels the pending monitor restore, asks the core and clears the permissions, which then count
 * as granted until the peer reports them again. connected and afterMessageBox(false) put the wait
 * back to one second and forget the offline start; stop only halts the timers.
 */
#include "SessionReconnect.h"

#include <algorithm>

#include "QuorvaneSessionOps.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "common/Logging.h"
#include "models/input/InputModel.h"
#include "models/services/SessionDialogs.h"
#include "models/services/SessionWindowServices.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

/// Asks the core to reconnect without waiting for it.
void askCoreToReconnect(FFI &session, QObject *guard, const QUuid &sessionId, bool forceRelay)
{
    // A throw is logged and goes no further, so the caller still clears the permissions and moves
    // on to its own next step.
    try {
        async::onFinished(session.sessionOps().sessionReconnect(sessionId, forceRelay), guard,
            [](const QFuture<void> &) {});
    } catch (const std::exception &error) {
        qCDebug(lcSession) << "sessionReconnect failed:" << error.what();
    }
}

Timer *reconnectSingleShot(Clock &clock, QObject *parent)
{
    auto *timer = new Timer(clock, parent);
    timer->setSingleShot(true);
    return timer;
}

} // namespace

SessionReconnect::SessionReconnect(FfiModel &model)
    : QObject(&model)
    , m_model(model)
    , m_reconnectTimer(reconnectSingleShot(model.context().clock(), this))
    , m_restartReconnectTimer(reconnectSingleShot(model.context().clock(), this))
{
    // The id is read when the timer fires, not when it is armed.
    connect(
        m_reconnectTimer, &Timer::timeout, this, [this] { reconnect(m_model.sessionId(), false); });
    connect(m_restartReconnectTimer, &Timer::timeout, this, [this] {
        // Unless the session closed meanwhile.
        if (m_model.ffi() && !m_model.ffi()->isClosed())
            reconnect(m_model.sessionId(), false);
    });
}

void SessionReconnect::reconnect(const QUuid &sessionId, bool forceRelay)
{
    FFI *session = m_model.ffi();
    if (session)
        session->inputModel().setRelativeMouseMode(false);
    m_model.cancelPendingMonitorRestore();
    if (session)
        askCoreToReconnect(*session, this, sessionId, forceRelay);
    m_model.peerPermissions().clear();
    if (!session)
        return;
    SessionDialogs &dialogs = session->dialogManager();
    // Must come before showLoading, or the new "Connecting..." box would be dismissed with the old
    // ones.
    dialogs.dismissAll();
    ModelContext *context = &m_model.context();
    dialogs.showLoading(
        u"Connecting..."_s, [context] { context->sessionWindow().closeConnection(); });
}

void SessionReconnect::handleRestarting(const QUuid &sessionId)
{
    if (m_restartReconnectTimer->isActive())
        return; // a restart is already being handled
    FFI *session = m_model.ffi();
    if (session)
        session->inputModel().setRelativeMouseMode(false);
    m_model.cancelPendingMonitorRestore();
    if (session)
        askCoreToReconnect(*session, this, sessionId, false);
    m_model.peerPermissions().clear();
    // If the peer shows its displays within the delay, connected() stops this timer and no second
    // attempt is made.
    m_restartReconnectTimer->start(kRestartReconnectDelay);
}

bool SessionReconnect::shouldAutoRetryOnOffline(
    const QString &type, const QString &title, const QString &text)
{
    // The texts are compared exactly and untranslated.
    if (type != "error"_L1 || title != "Connection Error"_L1
        || text != "Remote desktop is offline"_L1 || !m_model.peerInfo().isSet)
        return false;
    const std::chrono::milliseconds now = m_model.context().clock().now();
    if (!m_offlineSince) {
        m_offlineSince = now;
        return true;
    }
    // Whole seconds, rounded down: with the first error at 10 s, one at 39.9 s gives 29 and is
    // retried, one at 40 s gives 30 and is not.
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - *m_offlineSince);
    return elapsed < kOfflineRetryWindow;
}

void SessionReconnect::afterMessageBox(bool retry)
{
    m_reconnectTimer->stop();
    if (retry) {
        // Armed with the current wait before it is doubled, so a series runs 1, 2, 4 and so on to
        // 256 seconds, then stays at 300.
        m_reconnectTimer->start(std::chrono::seconds(m_reconnectTimeout));
        // Doubling, in 64 bits, up to a cap: a peer that stays away is not waited on for ever.
        m_reconnectTimeout = std::min(m_reconnectTimeout * 2, kMaxReconnectTimeout);
    } else {
        m_reconnectTimeout = 1;
        m_offlineSince.reset();
    }
}

void SessionReconnect::connected()
{
    m_reconnectTimeout = 1;
    m_offlineSince.reset();
    resetRestartReconnectState();
}

void SessionReconnect::stop()
{
    m_reconnectTimer->stop();
    resetRestartReconnectState();
}

void SessionReconnect::resetRestartReconnectState()
{
    m_restartReconnectTimer->stop();
}
