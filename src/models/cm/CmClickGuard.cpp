/*
 * Holds back a window action until the core's record of remote clicks speaks for a local one.
 * check() runs the action directly when the option allows it; otherwise it notes the time, has the
 * core check the click, waits, and hands over to compare(), which reads the remote click time and
 * decides. A step that fails drops the click and emits clickDropped, so doubt never runs the
 * action.
 */
#include "CmClickGuard.h"

#include <cmath>

#include "QuorvaneCmOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "common/Logging.h"
#include "models/cm/CmCall.h"
#include "models/window/AppOptions.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

CmClickGuard::CmClickGuard(ModelContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
}

bool CmClickGuard::allowRemoteCmModification() const
{
    return m_context.options().mainGetLocalBoolOptionSync(u"allow-remote-cm-modification"_s);
}

void CmClickGuard::check(int connId, std::function<void()> action)
{
    if (allowRemoteCmModification()) {
        action();
        return;
    }
    // Taken before the core is called, so the time that call needs does not widen the gap to the
    // remote click.
    const qint64 clickedAt = m_context.clock().msecsSinceEpoch();
    ModelContext *context = &m_context;
    const QFuture<void> asked = cmcall::attempt<void>(
        [context, connId] { return context->platformFFI().cmOps().cmCheckClickTime(connId); });
    async::onFinished(asked, this,
        [this, connId, clickedAt, action = std::move(action)](const QFuture<void> &done) {
            if (const auto error = async::errorOf(done)) {
                // Without the core's word the click may be the remote side's: drop it.
                qCWarning(lcCm).noquote()
                    << "click not checked, dropped:" << cmcall::failureText(error);
                Q_EMIT clickDropped(connId);
                return;
            }
            // The wait starts when the core has answered, so the comparison comes at least `kWait`
            // after the click.
            m_context.clock().singleShot(kWait, this,
                [this, connId, clickedAt, action] { compare(connId, clickedAt, action); });
        });
}

void CmClickGuard::compare(int connId, qint64 clickedAt, const std::function<void()> &action)
{
    ModelContext *context = &m_context;
    const QFuture<double> remoteClick = cmcall::attempt<double>(
        [context] { return context->platformFFI().cmOps().cmGetClickTime(); });
    async::onFinished(
        remoteClick, this, [this, connId, clickedAt, action](const QFuture<double> &read) {
            if (const auto error = async::errorOf(read)) {
                qCWarning(lcCm).noquote() << "the remote click time is unreadable, click dropped:"
                                          << cmcall::failureText(error);
                Q_EMIT clickDropped(connId);
                return;
            }
            // The gap must be strictly larger than `kWait`, 120 ms. For a local click at 10000, a
            // remote click at 9879 lets the action run (121), while one at 9880 drops it (120). A
            // remote click later than the local one gives a negative gap and drops it as well.
            const double remoteAt = read.result();
            // A difference that is not a number never passes.
            if (!(double(clickedAt) - remoteAt > double(kWait.count()))) {
                if (std::isnan(remoteAt))
                    qCWarning(lcCm) << "the remote click time is not a number, click dropped";
                else
                    qCDebug(lcCm) << "click dropped as the remote side's, connection" << connId;
                Q_EMIT clickDropped(connId);
                return;
            }
            action();
        });
}
