/*
 * Turns recognized gestures into cursor moves, button presses, wheel steps and scale messages for
 * the session's peer. A down callback stores the device kind and a position, and the callbacks
 * that follow check that kind and work from the stored position. Where a click depends on a cursor
 * move, the two are chained on futures so that the click waits for the move. Tap, pan and pinch
 * share the tap's down point: a pan or pinch that starts first takes it away, which changes what
 * the tap's release sends.
 */
#include "TouchGestures.h"

#include <cmath>

#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "common/Logging.h"
#include "models/cursor/CursorModel.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

/// A pan this soon after a long press starts where the press was.
constexpr qint64 kLongPressPanMs = 500;

} // namespace

TouchGestures::TouchGestures(FFI &ffi, bool isCamera, QObject *parent)
    : QObject(parent)
    , m_ffi(&ffi)
    , m_isCamera(isCamera)
{
}

bool TouchGestures::touchGate() const
{
    return m_lastKind
        && (*m_lastKind == PointerKind::touch || *m_lastKind == PointerKind::stylus
            || *m_lastKind == PointerKind::invertedStylus);
}

bool TouchGestures::isAndroid() const
{
    return m_ffi && m_ffi->ffiModel().isPeerAndroid();
}

QFuture<bool> TouchGestures::moveCursor(QPointF local)
{
    if (!m_ffi)
        return async::ready(false);
    return m_ffi->cursorModel().move(local.x(), local.y());
}

bool TouchGestures::isInRemoteRect(QPointF local) const
{
    return m_ffi && m_ffi->cursorModel().isInRemoteRect(local);
}

QFuture<void> TouchGestures::click(MouseButton button)
{
    return m_ffi ? m_ffi->mouseInput().tap(button) : async::done();
}

void TouchGestures::onTapDown(PointerKind kind, QPointF local)
{
    // Stored before the gate is checked, so a mouse press also closes the gate for later callbacks
    // that bring no kind of their own, such as onTapUp.
    m_lastKind = kind;
    if (!touchGate())
        return;
    m_doubleTapPosition = local;
    m_tapDown = local;
}

QFuture<void> TouchGestures::onTapUp(QPointF local)
{
    // Taking the point out makes it count for one release. If a pan or pinch start took it first,
    // press below is false and this release sends a button-up without a button-down before it.
    const std::optional<QPointF> tapDown = std::exchange(m_tapDown, std::nullopt);
    if (!touchGate())
        return async::done();
    QPointer<TouchGestures> self(this);
    const bool press = tapDown && !m_oneFingerPanStarted;
    // Move, press and release run one after another, each waiting for the one before. If the move
    // answers false, the chain ends and no button is sent.
    return async::then(moveCursor(local), this, [self, press](bool moved) -> QFuture<void> {
        if (!self || !moved || !self->m_ffi)
            return async::done();
        MouseInput &input = self->m_ffi->mouseInput();
        if (!press)
            return input.tapUp(MouseButton::left);
        QPointer<TouchGestures> again = self;
        return async::then(input.tapDown(MouseButton::left), self.data(), [again] {
            return again && again->m_ffi ? again->m_ffi->mouseInput().tapUp(MouseButton::left)
                                         : async::done();
        });
    });
}

void TouchGestures::onDoubleTapDown(PointerKind kind, QPointF local)
{
    m_lastKind = kind;
    if (!touchGate())
        return;
    m_doubleTapPosition = local;
    (void)moveCursor(local);
}

QFuture<void> TouchGestures::onDoubleTap()
{
    if (!touchGate() || !isInRemoteRect(m_doubleTapPosition))
        return async::done();
    // onDoubleTapDown already sent the cursor to the spot, so two clicks are left to send. The
    // second starts when the first has finished, so they do not overlap.
    QPointer<TouchGestures> self(this);
    return async::then(click(MouseButton::left), this,
        [self] { return self ? self->click(MouseButton::left) : async::done(); });
}

void TouchGestures::onLongPressDown(PointerKind kind, QPointF local)
{
    m_lastKind = kind;
    if (!touchGate())
        return;
    m_doubleTapPosition = local;
    m_longPressPosition = local;
    if (!isInRemoteRect(local))
        return;
    // m_ffi needs no check here because isInRemoteRect answers false without it. The time is
    // recorded for presses inside the remote image, and onOneFingerPanStart measures from it.
    m_longPressTimeMs = m_ffi->context().clock().msecsSinceEpoch();
    if (isAndroid()) {
        QPointer<TouchGestures> self(this);
        async::onFinished(async::then(moveCursor(local), this,
                              [self](bool) {
                                  return self && self->m_ffi
                                      ? self->m_ffi->mouseInput().tapDown(MouseButton::left)
                                      : async::done();
                              }),
            this, [](const QFuture<void> &) {});
    }
}

QFuture<void> TouchGestures::onLongPress()
{
    if (!touchGate() || isAndroid())
        return async::done();
    QPointer<TouchGestures> self(this);
    return async::then(moveCursor(m_longPressPosition), this, [self](bool moved) {
        return self && moved ? self->click(MouseButton::right) : async::done();
    });
}

QFuture<void> TouchGestures::onLongPressMoveUpdate(QPointF local)
{
    if (!isAndroid() || !touchGate() || !isInRemoteRect(local))
        return async::done();
    return async::then(moveCursor(local), this, [](bool) {});
}

QFuture<void> TouchGestures::onLongPressUp()
{
    // Only an Android peer holds left during a long press; every other peer got a right click,
    // and a left button-up would release a button nobody pressed.
    if (!touchGate() || !isAndroid() || !m_ffi)
        return async::done();
    return m_ffi->mouseInput().tapUp(MouseButton::left);
}

void TouchGestures::onDoubleFinerTapDown(PointerKind kind, QPointF local)
{
    m_lastKind = kind;
    if (touchGate())
        m_twoFingerTapPosition = local;
}

QFuture<void> TouchGestures::onDoubleFinerTap(PointerKind kind)
{
    m_lastKind = kind;
    // The stored point decides whether to click at all. No cursor move is sent from here, so the
    // right click goes to wherever the peer's cursor is.
    if (!touchGate() || !isInRemoteRect(m_twoFingerTapPosition))
        return async::done();
    return click(MouseButton::right);
}

QFuture<void> TouchGestures::onOneFingerPanStart(std::optional<PointerKind> kind, QPointF local)
{
    const std::optional<QPointF> tapDown = std::exchange(m_tapDown, std::nullopt);
    if (kind)
        m_lastKind = kind;
    if (!touchGate() || !m_ffi)
        return async::done();
    if (tapDown)
        (void)moveCursor(*tapDown);
    if (!isInRemoteRect(local))
        return async::done();
    m_oneFingerPanStarted = true;
    m_ffi->cursorModel().trySetRemoteWindowCoords();
    const qint64 now = m_ffi->context().clock().msecsSinceEpoch();
    // The button should go down where the long press was, so the cursor returns there first. With
    // a press recorded at 1000 ms, a pan at 1300 ms is 300 ms later and moves back; at 1500 ms the
    // difference is 500 and it does not.
    if (now - m_longPressTimeMs < kLongPressPanMs)
        (void)moveCursor(m_longPressPosition);
    (void)m_ffi->mouseInput().sendMouse(u"down"_s, MouseButton::left);
    return async::then(moveCursor(local), this, [](bool) {});
}

QFuture<void> TouchGestures::onOneFingerPanUpdate(QPointF delta, QPointF local)
{
    if (!touchGate() || !m_oneFingerPanStarted || !m_ffi)
        return async::done();
    return m_ffi->cursorModel().updatePan(delta, local, true);
}

QFuture<void> TouchGestures::onOneFingerPanEnd()
{
    m_oneFingerPanStarted = false;
    if (!touchGate() || !m_ffi)
        return async::done();
    m_ffi->cursorModel().clearRemoteWindowCoords();
    return m_ffi->mouseInput().sendMouse(u"up"_s, MouseButton::left);
}

void TouchGestures::onOneFingerPanCancel()
{
    m_oneFingerPanStarted = false;
}

void TouchGestures::onTwoFingerScaleStart()
{
    m_tapDown.reset();
    m_scaleBaseline = 1;
}

void TouchGestures::onTwoFingerScaleUpdate(double scale)
{
    if (!touchGate())
        return;
    // The change since the previous update, in thousandths and cut toward zero. Going from 1 to
    // 1.25 sends 250, and from 1.25 to 1.5 sends 250 again, because the baseline follows each
    // update.
    const auto delta = static_cast<int>(std::trunc((scale - m_scaleBaseline) * 1000));
    m_scaleBaseline = scale;
    if (delta != 0 && !m_isCamera)
        sendScale(delta);
}

QFuture<void> TouchGestures::onTwoFingerScaleEnd()
{
    if (!touchGate() || m_isCamera || !m_ffi)
        return async::done();
    // Updates skip a zero delta, so a scale of 0 goes out only here, when a pinch ends.
    sendScale(0);
    return m_ffi->mouseInput().sendMouse(u"up"_s, MouseButton::left);
}

void TouchGestures::onThreeFingerVerticalDragUpdate(double deltaY)
{
    if (!m_ffi)
        return;
    // A quarter of each movement adds up until the sum passes 1 in either direction; then one
    // wheel step is sent and the sum restarts. Two moves of 3 give 0.75 and 1.5: the second sends
    // a step and the remaining 0.5 is dropped.
    m_threeFingerScroll += deltaY / 4;
    if (m_threeFingerScroll > 1) {
        (void)m_ffi->mouseInput().scroll(1);
        m_threeFingerScroll = 0;
    } else if (m_threeFingerScroll < -1) {
        (void)m_ffi->mouseInput().scroll(-1);
        m_threeFingerScroll = 0;
    }
}

void TouchGestures::sendScale(int delta)
{
    if (!m_ffi)
        return;
    const QString message
        = u"{\"k\":\"touch\",\"v\":{\"t\":\"scale\",\"v\":"_s + QString::number(delta) + u"}}"_s;
    // An exception thrown by the call itself is logged and goes no further, so the gesture carries
    // on without that message.
    try {
        async::onFinished(m_ffi->sessionOps().sessionSendPointer(m_ffi->sessionId(), message), this,
            [](const QFuture<void> &) {});
    } catch (const std::exception &error) {
        qCWarning(lcInput) << "[InputModel] a touch message could not be sent:" << error.what();
    }
}
