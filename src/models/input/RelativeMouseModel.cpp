/*
 * Runs relative mouse mode: pointer movement goes to the peer as deltas while the local cursor is
 * confined to the image and put back to its centre. Turning on first computes that centre
 * asynchronously, and a request number lets a later request cancel it. Moves pass through an
 * accumulator into pending whole deltas, which a short timer sends as one message; after a
 * successful send the cursor is recentred if it is near an edge. Leaving the image or losing focus
 * frees the cursor but keeps the mode on, and the next move engages the lock again. Turning off
 * releases the clip before the state is reset.
 */
#include "RelativeMouseModel.h"

#include <algorithm>
#include <cmath>

#include "QuorvaneMainOps.h"
#include "QuorvaneSessionOps.h"
#include "binding/CoreErrors.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "common/Logging.h"
#include "models/services/WindowServices.h"
#include "models/session/FFI.h"
#include "models/window/CoreQueries.h"
#include "models/window/ModelContext.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;

namespace {

const auto kMinimumVersion = "1.4.5"_L1;

// The marker travels on a relative move of zero, so it carries no movement of its own.
MouseMessage enableMarker()
{
    return {{u"relative_mouse_mode"_s, u"1"_s}, {u"type"_s, u"move_relative"_s}, {u"x"_s, u"0"_s},
        {u"y"_s, u"0"_s}};
}

MouseMessage disableMarker()
{
    return {{u"relative_mouse_mode"_s, u"0"_s}};
}

// Takes exactly one bit: 4 is the wheel, while 3 (left and right together) has no name and yields
// nothing.
std::optional<QString> buttonName(int bit)
{
    switch (bit) {
    case 1:
        return u"left"_s;
    case 2:
        return u"right"_s;
    case 4:
        return u"wheel"_s;
    case 8:
        return u"back"_s;
    case 16:
        return u"forward"_s;
    default:
        return std::nullopt;
    }
}

bool isControl(KeyEvent::Logical key)
{
    return key == KeyEvent::Logical::controlLeft || key == KeyEvent::Logical::controlRight;
}

bool isAlt(KeyEvent::Logical key)
{
    return key == KeyEvent::Logical::altLeft || key == KeyEvent::Logical::altRight;
}

// Drops the fraction toward zero: 10.9 becomes 10 and -1.5 becomes -1.
int truncated(double value)
{
    return static_cast<int>(std::trunc(value));
}

} // namespace

RelativeMouseModel::RelativeMouseModel(FFI &session, Links links, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_context(session.context())
    , m_links(std::move(links))
    , m_window(PointerLockWindow::create())
    , m_flushTimer(new Timer(m_context.clock(), this))
{
    // One shot per batch: the timer runs only while deltas wait, and the next whole delta after a
    // flush starts it again.
    m_flushTimer->setSingleShot(true);
    m_flushTimer->setInterval(kFlushInterval);
    connect(m_flushTimer, &Timer::timeout, this, &RelativeMouseModel::flush);
}

RelativeMouseModel::~RelativeMouseModel() = default;

void RelativeMouseModel::setWindow(std::unique_ptr<PointerLockWindow> window)
{
    if (window)
        m_window = std::move(window);
}

// An unknown version counts as unsupported, so the mode cannot be turned on before the peer has
// reported one.
bool RelativeMouseModel::isSupported() const
{
    const QString version = m_links.peerVersion();
    if (m_links.peerPlatform() == "Linux"_L1 || version.isEmpty())
        return false;
    return versionCmp(m_context.platformFFI(), version, kMinimumVersion) >= 0;
}

// --- On and off ---

bool RelativeMouseModel::setRelativeMouseMode(bool on)
{
    if (!on) {
        // A newer request wins: an enable still computing its centre must not turn the mode
        // back on once it completes.
        ++m_enableRequestId;
        sendDisableMarker();
        // Must come before resetState, which clears the clip flag; with the flag gone the release
        // would return early and leave the cursor confined.
        releaseCursorClip();
        m_links.setEnabled(false);
        resetState();
        if (onDisabled)
            onDisabled();
        return true;
    }
    // These refusals come before the request number is raised, so a refused call does not cancel
    // an enable already under way.
    if (!m_links.keyboardPerm() || m_links.isViewCamera())
        return false;
    if (!m_imageAreaSize) {
        m_context.windowServices().showToast(translate(m_context, u"rel-mouse-not-ready-tip"_s));
        return false;
    }
    if (!isSupported()) {
        m_context.windowServices().showToast(
            translate(m_context, u"rel-mouse-not-supported-peer-tip"_s));
        return false;
    }
    const int token = ++m_enableRequestId;
    if (!m_links.isPointerInsideImage())
        releaseCursorClip();
    // Failures take two ways: an exception thrown while the computation is started lands in the
    // catch below, one carried by the future in the callback.
    try {
        async::onFinished(updatePointerLockCenter(), this, [this, token](QFuture<void> done) {
            if (token != m_enableRequestId)
                return; // superseded, or turned off meanwhile
            if (std::exception_ptr error = async::errorOf(done)) {
                failEnable(coreErrorText(error));
                return;
            }
            recenterMouse();
            // Checked again because recentring can end in disableWithCleanup, which raises the
            // number; completing then would turn the mode back on.
            if (token == m_enableRequestId)
                completeEnable();
        });
    } catch (const std::exception &error) {
        qCDebug(lcInput) << "[RelMouse] Platform setup failed:" << error.what();
        disableWithCleanup();
        return false;
    }
    return true;
}

// The mode is on locally before the peer hears of it, and a failed marker does not turn it off
// again.
void RelativeMouseModel::completeEnable()
{
    m_links.setEnabled(true);
    m_context.windowServices().showToast(translate(m_context, u"rel-mouse-exit-{Ctrl+Alt}-tip"_s));
    (void)sendMessage(enableMarker(), false);
}

// Unlike disableWithCleanup this sends no off marker and does not call onDisabled.
void RelativeMouseModel::failEnable(const QString &error)
{
    qCDebug(lcInput).noquote() << "[RelMouse] Platform setup failed:" << error;
    resetState();
}

void RelativeMouseModel::toggleRelativeMouseMode()
{
    const std::chrono::milliseconds now = m_context.clock().now();
    if (m_lastToggleTime && now - *m_lastToggleTime < kToggleDebounce)
        return;
    // Only an accepted toggle records its time, so a run of rejected ones cannot stretch the
    // waiting period.
    m_lastToggleTime = now;
    (void)setRelativeMouseMode(!enabled());
}

void RelativeMouseModel::disableWithCleanup()
{
    // Also cancels an enable still waiting for its centre, whose callback then finds a different
    // number.
    ++m_enableRequestId;
    sendDisableMarker();
    releaseCursorClip();
    resetState();
    m_links.setEnabled(false);
    if (onDisabled)
        onDisabled();
}

// Whole deltas not yet flushed are sent rather than lost, but the fraction in the accumulator is
// dropped. The send does not disable on error, so a failure here cannot start the cleanup again.
void RelativeMouseModel::resetState()
{
    m_flushTimer->stop();
    if (m_pendingDx != 0 || m_pendingDy != 0) {
        (void)sendMessage(mouseforms::relativeMove(m_pendingDx, m_pendingDy), false);
        m_pendingDx = 0;
        m_pendingDy = 0;
    }
    m_accumulator.reset();
    m_lockCenterLocal.reset();
    m_lockCenterScreen.reset();
    m_regionTopLeftGlobal.reset();
    m_lastPosition.reset();
    m_skipNextMove = false;
    m_links.setPointerInsideImage(false);
    m_cursorClipActive = false;
}

void RelativeMouseModel::dispose()
{
    if (m_disposed)
        return;
    // Set before anything else, so a second call, even one made from onDisabled, returns at once.
    m_disposed = true;
    ++m_enableRequestId;
    sendDisableMarker();
    releaseCursorClip();
    resetState();
    m_imageAreaSize.reset();
    m_lastToggleTime.reset();
    m_links.setEnabled(false);
    if (onDisabled)
        onDisabled();
    // Dropped after its last call, so nothing can reach the owner through it later.
    onDisabled = nullptr;
}

// --- Messages ---

QFuture<bool> RelativeMouseModel::sendMessage(
    const MouseMessage &message, bool disableOnError, bool disableMarker)
{
    // The off marker passes even without the keyboard permission, so a peer can still be told to
    // leave the mode after the permission is withdrawn. A camera view sends nothing at all.
    if ((!disableMarker && !m_links.keyboardPerm()) || m_links.isViewCamera())
        return async::ready(false);
    MouseMessage withModifiers = message;
    withModifiers.addModifiers(m_links.modifiers());
    QFuture<void> sent;
    // An exception thrown by the call itself becomes a failed future, so both kinds of failure run
    // through the one handler below.
    try {
        sent = m_session.sessionOps().sessionSendMouse(m_session.sessionId(), withModifiers.text());
    } catch (...) {
        sent = async::failed(std::current_exception());
    }
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    async::onFinished(sent, this, [this, promise, disableOnError](QFuture<void> done) {
        const std::exception_ptr error = async::errorOf(done);
        if (error) {
            qCDebug(lcInput).noquote()
                << "[RelMouse] Error sending mouse message:" << coreErrorText(error);
            // The cleanup sends its own marker without disabling on error, so a dead connection
            // does not lead to a loop.
            if (disableOnError && enabled())
                disableWithCleanup();
        }
        // A failed send is reported as false, not as a failed future.
        promise->addResult(!error);
        promise->finish();
    });
    return promise->future();
}

void RelativeMouseModel::sendDisableMarker()
{
    (void)sendMessage(disableMarker(), false, true);
}

// --- Moves ---

bool RelativeMouseModel::handleRelativeMouseMove(QPointF local)
{
    if (!enabled())
        return false;
    ensurePointerLockEngaged();
    // The jump made by recentring is not the user's movement. Going from x 10 to a centre at 400
    // would otherwise reach the peer as +390; here it only sets the new base for the next delta.
    if (m_skipNextMove) {
        m_skipNextMove = false;
        m_lastPosition = local;
        return true;
    }
    const std::optional<QPointF> last = m_lastPosition;
    m_lastPosition = local;
    // The first position after a reset has nothing to be compared with and only becomes the base.
    if (!last)
        return true;
    const QPointF delta = local - *last;
    if (delta.x() == 0 && delta.y() == 0)
        return true;
    sendRelativeMouseMove(delta.x(), delta.y());
    return true;
}

void RelativeMouseModel::sendRelativeMouseMove(double dx, double dy)
{
    // Moves of 0.4, 0.4 and 0.4 give nothing twice and then 1, with 0.2 kept for later.
    const std::optional<RelativeMouseDelta> whole = m_accumulator.add(dx, dy);
    if (!whole)
        return;
    m_pendingDx += whole->x;
    m_pendingDy += whole->y;
    // A running timer is left alone; restarting it on each move would hold the deltas back for as
    // long as the pointer keeps moving.
    if (!m_flushTimer->isActive())
        m_flushTimer->start();
}

void RelativeMouseModel::flush()
{
    if (m_pendingDx == 0 && m_pendingDy == 0)
        return;
    const MouseMessage move = mouseforms::relativeMove(m_pendingDx, m_pendingDy);
    // Cleared before the send, so moves that arrive while it is under way gather for the next
    // flush and are not sent twice.
    m_pendingDx = 0;
    m_pendingDy = 0;
    async::onFinished(sendMessage(move), this, [this](QFuture<bool> sent) {
        if (!async::errorOf(sent) && sent.result())
            recenterIfNearEdge();
    });
}

// A tenth of the shorter side, held between 20 and 100 pixels: 1000 by 600 gives 60, a height of
// 150 gives 20 and 1920 by 1080 gives 100.
double RelativeMouseModel::recenterThreshold(QSizeF imageArea)
{
    return std::clamp(std::min(imageArea.width(), imageArea.height()) * 0.1, 20.0, 100.0);
}

void RelativeMouseModel::recenterIfNearEdge()
{
    if (!m_lastPosition || !m_imageAreaSize)
        return;
    const double threshold = recenterThreshold(*m_imageAreaSize);
    const QPointF p = *m_lastPosition;
    // With a 1000 by 600 area and a threshold of 60, x below 60 or above 940 and y below 60 or
    // above 540 call for recentring.
    if (p.x() < threshold || p.x() > m_imageAreaSize->width() - threshold || p.y() < threshold
        || p.y() > m_imageAreaSize->height() - threshold)
        recenterMouse();
}

void RelativeMouseModel::recenterMouse()
{
    if (m_recentering)
        return;
    // Stays set across the retries, so only one chain of attempts runs at a time. Each return that
    // does not schedule a retry has to clear it, or the cursor would never be recentred again.
    m_recentering = true;
    recenterAttempt(1);
}

void RelativeMouseModel::recenterAttempt(int attempt)
{
    // Asked anew at each attempt, since the mode may have ended or the pointer left the image
    // during the wait.
    if (!enabled() || !m_links.isPointerInsideImage() || !m_lockCenterScreen) {
        m_recentering = false;
        return;
    }
    const QPoint centre(truncated(m_lockCenterScreen->x()), truncated(m_lockCenterScreen->y()));
    bool moved = false;
    try {
        moved = m_context.platformFFI().mainOps().mainSetCursorPosition(centre.x(), centre.y());
    } catch (const std::exception &error) {
        qCDebug(lcInput) << "[RelMouse] Unexpected error in _recenterMouse:" << error.what();
        // An exception ends the attempts but leaves the mode on, unlike a move that is refused
        // until the attempts run out.
        m_recentering = false;
        return;
    }
    if (moved) {
        m_window->cursorMoved(centre);
        // Set only after a move that worked; otherwise the next real movement would be swallowed.
        m_skipNextMove = true;
        m_recentering = false;
        return;
    }
    if (attempt < kRecenterAttempts) {
        m_context.clock().singleShot(
            kRecenterRetry, this, [this, attempt] { recenterAttempt(attempt + 1); });
        return;
    }
    m_recentering = false;
    disableWithCleanup();
    m_context.windowServices().showToast(translate(m_context, u"rel-mouse-lock-failed-tip"_s));
}

// --- The lock ---

void RelativeMouseModel::ensurePointerLockEngaged()
{
    if (!enabled())
        return;
    m_links.setPointerInsideImage(true);
    // All three parts must be in place. A clip that was released, as on blur, or refused is
    // therefore tried again at a following move.
    if ((m_lockCenterLocal && m_lockCenterScreen && m_cursorClipActive) || m_engaging)
        return;
    m_engaging = true; // one computation at a time, however fast the moves come
    async::onFinished(updatePointerLockCenter(), this, [this](QFuture<void> done) {
        m_engaging = false;
        if (std::exception_ptr error = async::errorOf(done)) {
            qCDebug(lcInput).noquote()
                << "[RelMouse] updatePointerLockCenter failed:" << coreErrorText(error);
            disableWithCleanup();
            return;
        }
        recenterMouse();
    });
}

// Finishes the future without an error also when it gives up, so callers learn the outcome from
// the mode and the stored centres. The local centre is in the image's own coordinates, the screen
// centre in physical pixels.
QFuture<void> RelativeMouseModel::updatePointerLockCenter()
{
    QFuture<std::optional<QRect>> frame;
    try {
        frame = m_window->frame();
    } catch (...) {
        frame = async::failedWith<std::optional<QRect>>(std::current_exception());
    }
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    async::onFinished(frame, this, [this, promise](QFuture<std::optional<QRect>> done) {
        try {
            if (std::exception_ptr error = async::errorOf(done))
                std::rethrow_exception(error);
            const std::optional<QRect> rect = done.result();
            if (!rect || rect->width() <= 0 || rect->height() <= 0 || !m_imageAreaSize) {
                giveUp();
                promise->finish();
                return;
            }
            m_lockCenterLocal
                = QPointF(m_imageAreaSize->width() / 2, m_imageAreaSize->height() / 2);
            const std::optional<PointerLockWindow::View> view = m_window->view();
            if (!view) {
                qCDebug(lcInput) << "[RelMouse] No view available for coordinate calculation";
                giveUp();
                promise->finish();
                return;
            }
            const Borders borders = bordersOf(*rect, view);
            const double left = rect->x();
            const double top = rect->y();
            const double right = left + rect->width();
            const double bottom = top + rect->height();
            const QPointF frameCentre((left + right) / 2, (top + bottom) / 2);
            QPointF centre = frameCentre;
            const double ratio = view->devicePixelRatio;
            if (m_regionTopLeftGlobal && ratio > 0) {
                // With the frame's left at 100, a side border of 8, the image 50 into the view and
                // 800 wide, the centre lies at 50 + 400 = 450; at ratio 1.5 that is 100 + 8 + 675
                // = 783 on the screen.
                const QPointF c = *m_regionTopLeftGlobal + *m_lockCenterLocal;
                centre = QPointF(
                    left + borders.side + c.x() * ratio, top + borders.title + c.y() * ratio);
                // A stale image position can point outside the window; the middle of the frame is
                // used then.
                if (centre.x() < left || centre.x() > right || centre.y() < top
                    || centre.y() > bottom)
                    centre = frameCentre;
            }
            m_lockCenterScreen = centre;
            // Confines the cursor only while the pointer is over the image, and frees it if a clip
            // outlived that.
            if (enabled() && m_links.isPointerInsideImage())
                applyCursorClip(*rect);
            else if (enabled() && m_cursorClipActive)
                releaseCursorClip();
        } catch (const std::exception &error) {
            qCDebug(lcInput) << "[RelMouse] updatePointerLockCenter failed:" << error.what();
            if (enabled()) {
                disableWithCleanup();
            } else {
                // While the mode is still off there is nothing to turn off, but a half-computed
                // centre must not remain.
                m_lockCenterLocal.reset();
                m_lockCenterScreen.reset();
            }
        }
        promise->finish();
    });
    return promise->future();
}

// Does nothing while the mode is off, so an enable in progress is not cancelled here.
void RelativeMouseModel::giveUp()
{
    if (enabled())
        disableWithCleanup();
}

// Takes the bottom border to be as thick as a side one. A frame of 816 by 639 around a view of 800
// by 600 has sides of 8 and a title of 639 - 600 - 8 = 31. Neither value goes below zero.
RelativeMouseModel::Borders RelativeMouseModel::bordersOf(
    const QRect &frame, const std::optional<PointerLockWindow::View> &view)
{
    const double vw = view ? view->physicalSize.width() : 0;
    const double vh = view ? view->physicalSize.height() : 0;
    const double fw = frame.width();
    const double fh = frame.height();
    Borders borders;
    borders.side = std::max((fw - vw) / 2, 0.0);
    borders.title = fh - vh > borders.side ? fh - vh - borders.side : 0;
    return borders;
}

void RelativeMouseModel::applyCursorClip(const QRect &frame)
{
    const std::optional<PointerLockWindow::View> view = m_window->view();
    const double ratio = view ? view->devicePixelRatio : 1.0;
    const Borders borders = bordersOf(frame, view);
    const double left = frame.x();
    const double top = frame.y();
    int x0, y0, x1, y1;
    // With that frame at (0, 0), ratio 1 and an 800 by 560 image at (0, 40), the clip runs from
    // (8, 71) to (808, 631). Without a known image position it covers the whole view, from (8, 31)
    // to (808, 631).
    if (m_regionTopLeftGlobal && m_imageAreaSize && ratio > 0) {
        x0 = truncated(left + borders.side + m_regionTopLeftGlobal->x() * ratio);
        y0 = truncated(top + borders.title + m_regionTopLeftGlobal->y() * ratio);
        x1 = truncated(x0 + m_imageAreaSize->width() * ratio);
        y1 = truncated(y0 + m_imageAreaSize->height() * ratio);
    } else {
        x0 = truncated(left + borders.side);
        y0 = truncated(top + borders.title);
        x1 = truncated(left + frame.width() - borders.side);
        y1 = truncated(top + frame.height() - borders.side);
    }
    m_cursorClipActive = m_context.platformFFI().mainOps().mainClipCursor(x0, y0, x1, y1, true);
}

void RelativeMouseModel::releaseCursorClip()
{
    if (!m_cursorClipActive)
        return;
    // Cleared before the call, and a failure is only logged, so the steps that follow a release
    // when the mode is turned off still run.
    m_cursorClipActive = false;
    try {
        (void)m_context.platformFFI().mainOps().mainClipCursor(0, 0, 0, 0, false);
    } catch (const std::exception &error) {
        qCDebug(lcInput) << "[RelMouse] releasing the cursor clip failed:" << error.what();
    }
}

// --- Buttons, keys and the window ---

QFuture<bool> RelativeMouseModel::sendRelativeMouseButton(int buttons, const QString &type)
{
    if (!enabled())
        return async::ready(false);
    ensurePointerLockEngaged();
    QString direction;
    if (type == "mousedown"_L1)
        direction = u"down"_s;
    else if (type == "mouseup"_L1)
        direction = u"up"_s;
    // An unknown event type or a set of several buttons sends nothing and answers false, though
    // the lock has been engaged by then.
    const std::optional<QString> name = buttonName(buttons);
    if (direction.isEmpty() || !name)
        return async::ready(false);
    return sendMessage({{u"type"_s, direction}, {u"buttons"_s, *name}});
}

bool RelativeMouseModel::handleKeyEvent(const KeyEvent &event, bool alt, bool command, bool ctrl)
{
    (void)command;
    if (!m_links.keyboardPerm() || m_links.isViewCamera() || !enabled())
        return false;
    if (event.kind != KeyEvent::Kind::down)
        return false;
    // The two keys may go down in either order: the event brings the second one and the flags
    // report the first.
    if ((isControl(event.logicalKey) && alt) || (isAlt(event.logicalKey) && ctrl)) {
        (void)setRelativeMouseMode(false);
        return true;
    }
    return false;
}

// Both positions belong to the same event, so their difference is the image's corner: (500, 300)
// less (120, 80) is (380, 220).
void RelativeMouseModel::updatePointerRegionTopLeftGlobal(QPointF position, QPointF localPosition)
{
    m_regionTopLeftGlobal = position - localPosition;
}

void RelativeMouseModel::updateImageWidgetSize(QSizeF size)
{
    m_imageAreaSize = size;
    // Only the local centre follows at once; the screen centre and the clip keep their old values
    // until the lock centre is computed again.
    if (enabled())
        m_lockCenterLocal = QPointF(size.width() / 2, size.height() / 2);
}

void RelativeMouseModel::onEnterOrLeaveImage(bool entered)
{
    if (!enabled())
        return;
    // Set before the centre is computed, because that step confines the cursor only if the pointer
    // counts as inside.
    m_links.setPointerInsideImage(entered);
    if (!entered) {
        releaseCursorClip();
        return;
    }
    async::onFinished(updatePointerLockCenter(), this, [this](QFuture<void> done) {
        if (!async::errorOf(done))
            recenterMouse();
    });
}

// Gives the cursor back for use in other windows. The mode stays on, and the peer is not told.
void RelativeMouseModel::onWindowBlur()
{
    if (!enabled())
        return;
    m_links.setPointerInsideImage(false);
    releaseCursorClip();
}

void RelativeMouseModel::onWindowFocus()
{
    if (!enabled())
        return;
    // Without an image size no centre can be computed, so the mode ends here.
    if (!m_imageAreaSize) {
        disableWithCleanup();
        return;
    }
    // The pointer counts as outside until it moves over the image, so the centre is refreshed
    // below without confining the cursor; the next move does that.
    m_links.setPointerInsideImage(false);
    releaseCursorClip();
    (void)updatePointerLockCenter();
}
