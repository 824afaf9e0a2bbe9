/*
 * Sets up and resets the state of one session, and routes what the core reports into it. Events
 * come in two ways: app-wide ones go into the session's event queue, while the session's own
 * stream calls the dispatcher it was handed. A tab that moves in replays its cached data: first
 * the waiting notice, then the connection's kind, then the peer information, and the cursor last.
 * Timers cover the two waits for a first frame, and clear() brings them to rest between
 * connections. The session is held weakly, so code that runs later checks m_ffi before using it.
 */
#include "FfiModel.h"

#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "common/Logging.h"
#include "models/input/InputModel.h"
#include "models/session/ConnectionType.h"
#include "models/session/FFI.h"
#include "models/session/SessionEventDispatcher.h"
#include "models/session/SessionEventQueue.h"
#include "models/session/SessionMessageBoxes.h"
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

FFI *FfiModel::ffi() const
{
    return m_ffi;
}

// Members are built in the header's order, so the three helpers receive *this before m_ffi exists;
// their constructors must not call ffi().
FfiModel::FfiModel(FFI &parent)
    : QObject(&parent)
    , m_context(parent.context())
    , m_pendingRestoreTimer(singleShotTimer(m_context.clock(), this))
    , m_reconnect(new SessionReconnect(*this))
    , m_messageBoxes(new SessionMessageBoxes(*this))
    , m_permissions(new SessionPermissions(*this))
    , m_ffi(&parent)
    , m_waitForImageTimer(singleShotTimer(m_context.clock(), this))
    , m_screenshotTimer(singleShotTimer(m_context.clock(), this))
{
    // Runs in the body because it stops the timers and calls the helpers, which must exist by
    // then.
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
        // A null QRect is neutral in a union, so the first display sets the bounds. Two 1920x1080
        // displays at x 0 and 1920 give 3840x1080; no displays give 0x0.
        QRect all;
        for (const PeerInfo::Display &each : m_pi.displays)
            all |= each.rect();
        return all.size();
    }
    if (display < 0 || display >= m_pi.displays.size())
        return {};
    return m_pi.displays[display].rect().size();
}

// A second call replaces the display that was pending; only one is remembered.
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

void FfiModel::setWaitForImageDialogShow(bool show)
{
    // The signal goes out on a real change only, so views may set the value again from its own
    // handler without a loop.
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

// m_rect, view-only mode and the waiting-for-image flags are not reset here; a caller that needs
// them fresh sets them itself.
void FfiModel::clear()
{
    m_pi = PeerInfo();
    m_lastSelectedDisplay.reset();
    cancelPendingMonitorRestore();
    m_secure.reset();
    m_direct.reset();
    m_reconnect->stop();
    m_permissions->clear();
    m_waitForImageTimer->stop();
    m_screenshotTimer->stop();
}

void FfiModel::updateEventListener(const QUuid &sessionId, const QString &peerId)
{
    // Events of the app-wide stream join the session's own events in arrival order.
    const SessionEventDispatcher dispatcher(
        *this, sessionId, peerId, SessionEventDispatcher::Source::appWide);
    // The callback is held outside this model and can outlive it, so the guard is tested before
    // the dispatcher is used.
    QPointer<FfiModel> self(this);
    m_context.platformFFI().setEventCallback([self, dispatcher](const QJsonObject &event) {
        if (!self || !self->m_ffi)
            return async::done();
        // The callback returns a finished future at once: its caller does not wait for the event
        // to be handled, only the queue does.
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
    // handleMsgBox picks the waiting notice by this exact text, not by the type, so it must stay
    // equal to kWaitingForImage.
    const QJsonObject waiting {{u"type"_s, u"success"_s}, {u"title"_s, u"Successful"_s},
        {u"text"_s, u"Connected, waiting for image..."_s}, {u"link"_s, QString()}};
    m_messageBoxes->handleMsgBox(waiting, m_sessionId);
    // Not waited for: the replay goes on whatever the outcome of the privacy mode update.
    async::onFinished(updatePrivacyMode(m_sessionId, peerId), this, [](const QFuture<void> &) {});
    setConnectionType(peerId, data.secure, data.direct, data.streamType);
    // Copied because `data` is only a reference and may be gone when the continuation runs.
    const QJsonObject lastCursorId = data.lastCursorId;
    return async::then(handlePeerInfo(data.peerInfo, peerId, true), this, [this, lastCursorId] {
        if (lastCursorId.isEmpty())
            return;
        updateLastCursorId(lastCursorId);
        handleCursorId(lastCursorId);
    });
}

void FfiModel::onWaitForImageTimeout()
{
    // Nothing is typed once a frame has come, or while texture rendering is being switched.
    if (!m_waitForFirstImage || m_textureRenderSwitching)
        return;
    // Some peers wait at their login screen until a password is typed, even an empty one.
    qCInfo(lcSession) << "[FFI] no frame yet: typing an empty OS password on the peer";
    if (m_ffi)
        m_ffi->inputModel().inputOsPassword(QString());
}

// Keeps three copies in step: the cached data a moving tab hands over, this model's own values,
// and the shared state of the peer's tab.
void FfiModel::setConnectionType(
    const QString &peerId, bool secure, bool direct, const QString &streamType)
{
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
