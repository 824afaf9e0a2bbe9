#include "FfiModel.h"

#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "models/session/FFI.h"
#include "models/session/SessionEventDispatcher.h"
#include "models/session/SessionEventQueue.h"
#include "models/session/SessionReconnect.h"
#include "models/session/SharedStates.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

Timer *singleShotTimer(Clock &clock, QObject *parent)
{
    auto *timer = new Timer(clock, parent);
    timer->setSingleShot(true);
    return timer;
}

} // namespace

FfiModel::FfiModel(FFI &parent)
    : QObject(&parent)
    , m_context(parent.context())
    , m_pendingRestoreTimer(singleShotTimer(m_context.clock(), this))
    , m_reconnect(new SessionReconnect(*this))
    , m_ffi(&parent)
    , m_waitForImageTimer(singleShotTimer(m_context.clock(), this))
    , m_screenshotTimer(singleShotTimer(m_context.clock(), this))
{
    clear();
    m_sessionId = parent.sessionId();
    connect(m_pendingRestoreTimer, &Timer::timeout, this, [this] {
        if (m_ffi)
            m_ffi->applyPendingMonitorRestore();
    });
    connect(m_waitForImageTimer, &Timer::timeout, this, &FfiModel::onWaitForImageTimeout);
}

QSize FfiModel::displaySize(int display) const
{
    if (display == -1) {
        QRect all;
        for (const PeerInfo::Display &each : m_pi.displays)
            all |= each.rect();
        return all.size();
    }
    if (display < 0 || display >= m_pi.displays.size())
        return {};
    return m_pi.displays[display].rect().size();
}

void FfiModel::armPendingMonitorRestore(int display)
{
    m_pendingRestoreDisplay = display;
    m_pendingRestoreTimer->start(kPendingRestoreDelay);
}

void FfiModel::cancelPendingMonitorRestore()
{
    m_pendingRestoreTimer->stop();
    m_pendingRestoreDisplay.reset();
}

void FfiModel::setPermissions(const Permissions &permissions)
{
    Permissions &own = m_cachedPeerData.permissions;
    own.clear();
    own.insert(permissions);
}

void FfiModel::setWaitForImageDialogShow(bool show)
{
    if (show == m_waitForImageDialogShow)
        return;
    m_waitForImageDialogShow = show;
    Q_EMIT waitForImageDialogShowChanged(show);
}

void FfiModel::setWaitForFirstImage(bool wait)
{
    if (wait == m_waitForFirstImage)
        return;
    m_waitForFirstImage = wait;
    Q_EMIT waitForFirstImageChanged(wait);
}

void FfiModel::clear()
{
    m_pi = PeerInfo();
    m_lastSelectedDisplay.reset();
    cancelPendingMonitorRestore();
    m_secure.reset();
    m_direct.reset();
    m_reconnect->stop();
    clearPermissions();
    m_waitForImageTimer->stop();
    m_screenshotTimer->stop();
}

void FfiModel::updateEventListener(const QUuid &sessionId, const QString &peerId)
{
    // Events of the app-wide stream join the session's own events in arrival order.
    const SessionEventDispatcher dispatcher(
        *this, sessionId, peerId, SessionEventDispatcher::Source::appWide);
    QPointer<FfiModel> self(this);
    m_context.platformFFI().setEventCallback([self, dispatcher](const QJsonObject &event) {
        if (!self || !self->m_ffi)
            return async::done();
        self->m_ffi->eventQueue().enqueue(SessionEventDispatcher::nameOf(event),
            [dispatcher, event] { return dispatcher(event); });
        return async::done();
    });
}

FfiModel::EventListener FfiModel::startEventListener(const QUuid &sessionId, const QString &peerId)
{
    return SessionEventDispatcher(
        *this, sessionId, peerId, SessionEventDispatcher::Source::sessionStream);
}

QFuture<void> FfiModel::handleCachedPeerData(const CachedPeerData &data, const QString &peerId)
{
    const QJsonObject waiting {{u"type"_s, u"success"_s}, {u"title"_s, u"Successful"_s},
        {u"text"_s, u"Connected, waiting for image..."_s}, {u"link"_s, QString()}};
    handleMsgBox(waiting, m_sessionId);
    async::onFinished(updatePrivacyMode(m_sessionId, peerId), this, [](const QFuture<void> &) {});
    setConnectionType(peerId, data.secure, data.direct, data.streamType);
    const QJsonObject lastCursorId = data.lastCursorId;
    return async::then(handlePeerInfo(data.peerInfo, peerId, true), this, [this, lastCursorId] {
        if (lastCursorId.isEmpty())
            return;
        updateLastCursorId(lastCursorId);
        handleCursorId(lastCursorId);
    });
}
