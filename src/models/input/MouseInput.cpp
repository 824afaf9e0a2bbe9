/*
 * Turns pointer, wheel and touch events of the remote image into messages for the peer. A button
 * or move event passes its handler's gates, then getMouseEvent compares its buttons with the last
 * ones seen, and handleMouse has processEventToPeer build the message before it adds the modifiers
 * and sends it. On the way the window point is mapped onto the peer's displays, and a point that
 * cannot be mapped drops the message. The last position, the buttons sent down and the
 * moved-since-entering flag carry over between events, so each depends on those before it. In
 * relative mode, presses, releases and the moves it accepts go to the relative mouse model
 * instead.
 */
#include "MouseInput.h"

#include <algorithm>
#include <cmath>

#include <QPointingDevice>

#include "QuorvaneGeneralOps.h"
#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "common/Logging.h"
#include "models/canvas/CanvasModel.h"
#include "models/cursor/CursorModel.h"
#include "models/input/InputModel.h"
#include "models/input/OtherRemoteWindows.h"
#include "models/input/PointerEventToCore.h"
#include "models/input/RelativeMouseModel.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

/// One local step larger than this, on either axis, takes the pointer back from the peer.
constexpr double kRegainControlStep = 12;

// A move, like an unknown type, gives an empty string, and that is the type a move message carries
// to the peer.
QString typeToPeer(const QString &type)
{
    if (type == "mousedown"_L1)
        return u"down"_s;
    if (type == "mouseup"_L1)
        return u"up"_s;
    return {};
}

} // namespace

PointerKind pointerKindOf(const QPointingDevice &device)
{
    switch (device.type()) {
    case QInputDevice::DeviceType::Mouse:
    case QInputDevice::DeviceType::Puck:
        return PointerKind::mouse;
    case QInputDevice::DeviceType::TouchScreen:
        return PointerKind::touch;
    case QInputDevice::DeviceType::TouchPad:
        return PointerKind::trackpad;
    case QInputDevice::DeviceType::Stylus:
    case QInputDevice::DeviceType::Airbrush:
        return device.pointerType() == QPointingDevice::PointerType::Eraser
            ? PointerKind::invertedStylus
            : PointerKind::stylus;
    default:
        return PointerKind::unknown;
    }
}

// As a QObject child, this object is deleted along with the FFI. The QPointer m_ffi turns null
// once the FFI is being destroyed, hence the null checks in the methods that may still be called
// late.
MouseInput::MouseInput(FFI &parent)
    : QObject(&parent)
    , m_ffi(&parent)
    , m_otherWindows(new OtherRemoteWindows(parent.context(), this))
    , m_trackpad(new TrackpadInput(*this, parent.context().clock()))
{
}

std::optional<QString> MouseInput::peerPlatform() const
{
    if (!m_ffi)
        return std::nullopt;
    return m_ffi->ffiModel().peerInfo().platform;
}

bool MouseInput::useEdgeScroll() const
{
    return m_ffi && m_ffi->canvasModel().scrollStyle() == ScrollStyle::scrolledge;
}

bool MouseInput::isViewOnlyGated() const
{
    // View-only with the own cursor shown is not gated here, so pointer events go on; the wheel
    // has a stricter test of its own.
    return m_ffi && m_ffi->ffiModel().viewOnly() && !m_ffi->ffiModel().showMyCursor();
}

bool MouseInput::isViewOnlySession() const
{
    return m_ffi && m_ffi->ffiModel().viewOnly();
}

bool MouseInput::relativeModeOn() const
{
    return m_ffi && m_ffi->inputModel().relativeMouseMode();
}

// Uses m_ffi unchecked: call it only after relativeModeOn() has returned true. With the canvas 20
// from the left edge and 30 from the top, a window position of (120, 80) becomes (100, 50).
QPointF MouseInput::trackRelativeRegion(const PointerEvent &event)
{
    const CanvasModel &canvas = m_ffi->canvasModel();
    const QPointF local = event.position - QPointF(canvas.leftToEdge(), canvas.topToEdge());
    m_ffi->inputModel().relativeMouse().updatePointerRegionTopLeftGlobal(event.position, local);
    return local;
}

bool MouseInput::isCamera() const
{
    return m_ffi && m_ffi->connType() == ConnType::viewCamera;
}

bool MouseInput::keyboardPerm() const
{
    return m_ffi && m_ffi->ffiModel().peerPermissions().keyboard();
}

HeldModifiers MouseInput::modifiers() const
{
    return m_modifiers ? m_modifiers() : HeldModifiers {};
}

void MouseInput::setPhysicalMouse(bool physical)
{
    if (m_isPhysicalMouse == physical)
        return;
    m_isPhysicalMouse = physical;
    Q_EMIT isPhysicalMouseChanged(physical);
}

// --- The image's pointer handlers ---

void MouseInput::onPointDownImage(const PointerEvent &event)
{
    qCDebug(lcInput) << "onPointDownImage" << int(event.kind);
    // Comes before the gates, so a press asks the trackpad to stop even when the press itself goes
    // nowhere.
    m_trackpad->requestStop();
    if (isViewOnlyGated() || isCamera())
        return;
    m_otherWindows->onPress();
    // A touch or stylus press clears the flag, and the moves that follow are ignored until a mouse
    // presses or hovers again.
    setPhysicalMouse(event.kind == PointerKind::mouse);
    const bool relative = relativeModeOn();
    if (relative)
        trackRelativeRegion(event);
    if (!m_isPhysicalMouse)
        return;
    // Needed in both modes, because it also updates m_lastButtons, against which the next move or
    // release is compared.
    const MouseEventMap press = getMouseEvent(event, u"mousedown"_s);
    if (relative) {
        (void)m_ffi->inputModel().relativeMouse().sendRelativeMouseButton(
            press.buttons, press.type);
        return;
    }
    handleMouse(press, event.position);
}

void MouseInput::onPointUpImage(const PointerEvent &event)
{
    if (isViewOnlyGated() || isCamera())
        return;
    m_otherWindows->onRelease();
    const bool relative = relativeModeOn();
    if (relative)
        trackRelativeRegion(event);
    if (event.kind != PointerKind::mouse || !m_isPhysicalMouse)
        return;
    const MouseEventMap release = getMouseEvent(event, u"mouseup"_s);
    if (relative) {
        // The button may have gone down before relative mode came on. This path skips
        // processEventToPeer, which otherwise clears the bit, so it is cleared here.
        m_buttonsSentDown &= ~release.buttons;
        (void)m_ffi->inputModel().relativeMouse().sendRelativeMouseButton(
            release.buttons, release.type);
        return;
    }
    handleMouse(release, event.position);
}

void MouseInput::onPointMoveImage(const PointerEvent &event)
{
    if (isViewOnlyGated() || isCamera() || event.kind != PointerKind::mouse)
        return;
    m_otherWindows->onMove();
    const bool relative = relativeModeOn();
    const QPointF local = relative ? trackRelativeRegion(event) : QPointF();
    if (!m_isPhysicalMouse)
        return;
    // When relative mode does not take the move, it goes on as an ordinary absolute one.
    if (relative && m_ffi->inputModel().relativeMouse().handleRelativeMouseMove(local))
        return;
    handleMouse(getMouseEvent(event, u"mousemove"_s), event.position, useEdgeScroll());
}

void MouseInput::onPointHoverImage(const PointerEvent &event)
{
    m_trackpad->requestStop();
    if (isViewOnlyGated() || event.kind != PointerKind::mouse)
        return;
    const bool relative = relativeModeOn();
    const QPointF local = relative ? trackRelativeRegion(event) : QPointF();
    // A hover is proof enough of a real mouse; without this, moves after a touch would stay
    // ignored until the next mouse press.
    setPhysicalMouse(true);
    if (relative && m_ffi->inputModel().relativeMouse().handleRelativeMouseMove(local))
        return;
    handleMouse(getMouseEvent(event, u"mousemove"_s), event.position, useEdgeScroll());
}

void MouseInput::onPointerSignalImage(QPointF delta)
{
    // Stricter than the other handlers: view-only stops the wheel even when the own cursor is
    // shown.
    if (!m_ffi || m_ffi->ffiModel().viewOnly() || isCamera())
        return;
    const qint64 now = qint64(m_ffi->context().clock().now().count()) * 1000;
    // The first scroll after entering or leaving has no predecessor and counts as 0 microseconds
    // since the last.
    const qint64 since = m_lastWheelTimeUs ? now - *m_lastWheelTimeUs : 0;
    m_lastWheelTimeUs = now;
    const pointermapping::WheelSteps steps
        = pointermapping::wheelSteps(delta, since, peerPlatform());
    (void)send(mouseforms::wheel(steps.x, steps.y));
}

// --- From an event to the peer ---

MouseEventMap MouseInput::getMouseEvent(const PointerEvent &event, const QString &type)
{
    // Some releases still report the button being let go. With 1 held and a release reporting 1,
    // the button goes out as released and m_lastButtons becomes 0, not 1, so the next move is not
    // taken for a drag or another release.
    const bool releasedAsSeen = type == "mouseup"_L1 && event.buttons == m_lastButtons;
    MouseEventMap out {m_lastButtons, type};
    if (type == "mousemove"_L1) {
        // A button pressed or let go during a drag is a press or release of its own.
        if (event.buttons != m_lastButtons) {
            // With one button changed, the difference is its bit: from 1 to 3 gives a press of 2,
            // from 3 to 1 gives -2 and so a release of 2.
            const int d = event.buttons - m_lastButtons;
            out = d > 0 ? MouseEventMap {d, u"mousedown"_s} : MouseEventMap {-d, u"mouseup"_s};
        }
    } else {
        // A release reports no buttons: it names the ones held before it.
        out.buttons = event.buttons != 0 ? event.buttons : m_lastButtons;
    }
    // Must come last, since the code above still needs the buttons held before this event.
    m_lastButtons = releasedAsSeen ? 0 : event.buttons;
    return out;
}

std::optional<MouseMessage> MouseInput::handleMouse(
    const MouseEventMap &event, QPointF position, bool edgeScroll, bool moveCanvas, bool onExit)
{
    // The flags are ordered differently in the two signatures: edgeScroll comes first here and
    // last in processEventToPeer. All are bool, so the compiler would not notice a swap.
    std::optional<MouseMessage> message
        = processEventToPeer(event, position, moveCanvas, onExit, edgeScroll);
    if (!message)
        return std::nullopt;
    message->addModifiers(modifiers());
    (void)send(*message);
    return message;
}

std::optional<MouseMessage> MouseInput::processEventToPeer(
    const MouseEventMap &event, QPointF position, bool moveCanvas, bool onExit, bool edgeScroll)
{
    if (isCamera())
        return std::nullopt;
    const int r = event.buttons;
    // Letting go of a button the peer saw pressed must get past the protection below, or it would
    // stay down at the peer. Only a single button qualifies: a combined value such as 3 has no
    // name.
    const bool releaseOfSent = event.type == "mouseup"_L1 && !mouseButtonsName(r).isEmpty()
        && (r & m_buttonsSentDown) != 0;
    const double x = position.x();
    const double y = std::max(position.y(), 0.0);
    // The check stands first because it also records the position. With the operands swapped, a
    // release of a sent button would skip that.
    if (checkPeerControlProtected(x, y) && !releaseOfSent)
        return std::nullopt;
    if (event.type != "mousedown"_L1 && event.type != "mouseup"_L1 && event.type != "mousemove"_L1)
        return std::nullopt;
    const QString type = typeToPeer(event.type);
    const bool isMove = event.type == "mousemove"_L1;
    if (isMove)
        m_pointerMovedAfterEnter = true;
    // The peer places a press where the pointer last moved: the first one after entering
    // moves there first.
    if (type == "down"_L1 && !m_pointerMovedAfterEnter) {
        m_lastPointerPosition = QPointF(x, y);
        // Goes back through handleMouse as a move, which sets m_pointerMovedAfterEnter. The nested
        // call is no press, so it cannot come here again.
        refreshMousePos();
    }
    // Presses and releases are mapped too, although their coordinates are not sent: one that falls
    // outside the peer's displays is dropped.
    const std::optional<QPointF> remote
        = handlePointerDevicePos(u"mouse", isMove, type, x, y, r, edgeScroll, moveCanvas, onExit);
    if (!remote)
        return std::nullopt;
    // Waits until the position is mapped, so a release dropped above keeps its bit and a later one
    // still counts as a release of a sent button.
    if (releaseOfSent)
        m_buttonsSentDown &= ~r;
    MouseMessage message;
    const QString name = mouseButtonsName(r);
    message.set(u"buttons"_s, name);
    message.set(u"type"_s, type);
    // Fractions are cut off, so 1279.8 goes out as 1279. Presses and releases carry 0, as they
    // take effect where the last move went.
    message.set(u"x"_s, isMove ? truncatedText(remote->x()) : u"0"_s);
    message.set(u"y"_s, isMove ? truncatedText(remote->y()) : u"0"_s);
    if (type == "down"_L1 && !name.isEmpty())
        m_buttonsSentDown |= r;
    return message;
}

bool MouseInput::checkPeerControlProtected(double x, double y)
{
    // Kept before it is overwritten, because the step is measured from the previous event, whether
    // or not that one was let through.
    const QPointF last = m_lastPointerPosition;
    m_lastPointerPosition = QPointF(x, y);
    if (!m_ffi)
        return false;
    const FfiModel &model = m_ffi->ffiModel();
    if (model.viewOnly() && model.showMyCursor())
        return false;
    CursorModel &cursor = m_ffi->cursorModel();
    // While the cursor model reports protection, even a large step is refused. After that, control
    // must be regained once by a step that is large enough.
    if (cursor.isPeerControlProtected())
        return true;
    if (cursor.localControlRegained())
        return false;
    // Each axis is tested alone and the limit itself is not enough: from (100, 100), a move to
    // (112, 100) is still held back, one to (113, 100) regains control. Steps do not add up, so
    // slow moves of 5 never do.
    if (std::abs(x - last.x()) > kRegainControlStep
        || std::abs(y - last.y()) > kRegainControlStep) {
        cursor.setLocalControlRegained(true);
        return false;
    }
    return true;
}

// Uses m_ffi unchecked, as does remoteRect(); the caller has to test it first.
CanvasPlacement MouseInput::placement() const
{
    const CanvasModel &canvas = m_ffi->canvasModel();
    return {canvas.scale(), canvas.size(), QPointF(canvas.x(), canvas.y()), canvas.scrollX(),
        canvas.scrollY(), canvas.scrollStyle()};
}

std::optional<RemoteRect> MouseInput::remoteRect() const
{
    const std::optional<QRect> rect = m_ffi->canvasModel().displaysRect();
    if (!rect)
        return std::nullopt;
    // Left plus width is used since QRect::right() lies one less: a display at 0 that is 1920 wide
    // ends at 1920 here, not at 1919. The same goes for the bottom.
    return RemoteRect {double(rect->left()), double(rect->top()),
        double(rect->left()) + rect->width(), double(rect->top()) + rect->height()};
}

std::optional<QPointF> MouseInput::handlePointerDevicePos(QStringView kind, bool isMove,
    QStringView evtType, double x, double y, int buttons, bool edgeScroll, bool moveCanvas,
    bool onExit)
{
    if (!m_ffi)
        return std::nullopt;
    CanvasModel &canvas = m_ffi->canvasModel();
    CanvasPlacement coords = placement();
    std::optional<RemoteRect> rect = remoteRect();
    // Dragged over another window of this peer: that window's view places the point.
    const double ratio = canvas.devicePixelRatio();
    if (isMove) {
        // Only moves look for another window. The offset is divided by the pixel ratio to match
        // the logical x and y: an offset of 300 at a ratio of 1.5 takes off 200.
        if (const auto other = m_otherWindows->lookup(x, y, ratio, m_ffi->id())) {
            const CanvasCoords &c = other->canvas;
            coords = {c.scale, c.size, QPointF(c.x, c.y), c.scrollX, c.scrollY, c.scrollStyle};
            const QRectF &r = other->remoteRect;
            rect = RemoteRect {r.left(), r.top(), r.right(), r.bottom()};
            x -= other->relativeOffset.x() / ratio;
            y -= other->relativeOffset.y() / ratio;
            // This window's canvas has to stay put while the pointer is over another window, so
            // both flags are cleared.
            isMove = false;
            moveCanvas = false;
        }
    }
    x -= canvas.leftToEdge();
    y -= canvas.topToEdge();
    if (isMove) {
        if (edgeScroll)
            (void)canvas.edgeScrollMouse(x, y);
    } else if (moveCanvas) {
        canvas.moveDesktopMouse(x, y);
    }
    canvas.updateLocalCursor();
    const std::optional<QPointF> remote = pointermapping::viewToRemote(coords, rect, x, y, onExit);
    if (!remote || !rect)
        return std::nullopt;
    return pointermapping::getPointInRemoteRect(
        true, peerPlatform(), kind, evtType, *rect, buttons, remote->x(), remote->y());
}

void MouseInput::refreshMousePos()
{
    // Sent with no buttons and subject to the same checks as any move, so it can be dropped as
    // well.
    handleMouse({0, u"mousemove"_s}, m_lastPointerPosition, useEdgeScroll());
}

void MouseInput::tryMoveEdgeOnExit(QPointF position)
{
    // Edge scrolling is off here, while the last flag tells the mapping that the pointer is
    // leaving.
    handleMouse({0, u"mousemove"_s}, position, false, true, true);
}

void MouseInput::enterOrLeave()
{
    // m_buttonsSentDown is left alone on purpose of the release: a button pressed before leaving
    // can still be let go at the peer afterwards.
    m_pointerMovedAfterEnter = false;
    m_lastWheelTimeUs.reset();
    m_trackpad->cancelFlingStep();
}

void MouseInput::hostStopSystemKeyPropagate(bool stopped)
{
    if (!m_ffi)
        return;
    try {
        async::onFinished(
            m_ffi->context().platformFFI().generalOps().hostStopSystemKeyPropagate(stopped), this,
            [](const QFuture<void> &) {});
    } catch (const std::exception &error) {
        qCWarning(lcInput) << "[InputModel] hostStopSystemKeyPropagate failed:" << error.what();
    }
}

// --- Senders ---

QFuture<void> MouseInput::send(const MouseMessage &message)
{
    // Callers always get a future to chain on. With no FFI, or when the call throws, it is a
    // finished one and the message is lost, with a log line in the second case.
    if (!m_ffi)
        return async::done();
    try {
        return m_ffi->sessionOps().sessionSendMouse(m_ffi->sessionId(), message.text());
    } catch (const std::exception &error) {
        qCWarning(lcInput) << "[InputModel] a mouse message could not be sent:" << error.what();
        return async::done();
    }
}

QFuture<void> MouseInput::moveMouse(double x, double y)
{
    if (!keyboardPerm() || isCamera())
        return async::done();
    return send(mouseforms::absoluteMove(x, y).addModifiers(modifiers()));
}

QFuture<void> MouseInput::sendMouse(const QString &type, MouseButton button)
{
    if (!keyboardPerm() || isCamera())
        return async::done();
    return send(mouseforms::button(type, button).addModifiers(modifiers()));
}

QFuture<void> MouseInput::tap(MouseButton button)
{
    // The release follows only when the press is done, and this object may be gone by then, so the
    // callback holds a QPointer and not a bare pointer.
    QPointer<MouseInput> self(this);
    return async::then(sendMouse(u"down"_s, button), this,
        [self, button] { return self ? self->sendMouse(u"up"_s, button) : async::done(); });
}

QFuture<void> MouseInput::tapDown(MouseButton button)
{
    return sendMouse(u"down"_s, button);
}

QFuture<void> MouseInput::tapUp(MouseButton button)
{
    return sendMouse(u"up"_s, button);
}

QFuture<void> MouseInput::scroll(int y)
{
    if (isCamera())
        return async::done();
    const QString peerId = m_ffi ? m_ffi->id() : QString();
    return send(mouseforms::wheelStep(peerId, y).addModifiers(modifiers()));
}

// --- Trackpad and touch ---

void MouseInput::onPointerPanZoomStart(const PanZoomEvent &event)
{
    m_trackpad->onPointerPanZoomStart(event);
}

void MouseInput::onPointerPanZoomUpdate(const PanZoomEvent &event)
{
    m_trackpad->onPointerPanZoomUpdate(event);
}

void MouseInput::onPointerPanZoomEnd(const PanZoomEvent &event)
{
    m_trackpad->onPointerPanZoomEnd(event);
}

QFuture<void> MouseInput::updateTrackpadSpeed()
{
    if (!m_ffi)
        return async::done();
    QPointer<MouseInput> self(this);
    return async::then(m_ffi->sessionOps().sessionGetTrackpadSpeed(m_ffi->sessionId()), this,
        [self](const std::optional<qint32> &speed) {
            if (self)
                self->m_trackpad->setTrackpadSpeed(speed);
        });
}

void MouseInput::handlePointerEvent(const QString &type, QPointF point)
{
    if (!m_ffi || checkPeerControlProtected(point.x(), point.y()))
        return;
    QPointF at = point;
    // For pan_update the point holds deltas, which must not be mapped like a position. The start
    // and end of a pan are mapped as moves.
    if (type != "pan_update"_L1) {
        const bool isMove = type == "pan_start"_L1 || type == "pan_end"_L1;
        const std::optional<QPointF> remote
            = handlePointerDevicePos(u"touch", isMove, type, point.x(), point.y());
        if (!remote)
            return;
        at = *remote;
    }
    sendPointer(
        PointerEventToCore::pan(type, qint64(std::trunc(at.x())), qint64(std::trunc(at.y()))),
        true);
}

void MouseInput::sendPointer(const PointerEventToCore &event, bool withModifiers)
{
    if (!m_ffi || isCamera())
        return;
    try {
        async::onFinished(m_ffi->sessionOps().sessionSendPointer(m_ffi->sessionId(),
                              event.text(withModifiers ? modifiers() : HeldModifiers {})),
            this, [](const QFuture<void> &) {});
    } catch (const std::exception &error) {
        qCWarning(lcInput) << "[InputModel] a pointer message could not be sent:" << error.what();
    }
}

void MouseInput::sendTrackpad(int x, int y)
{
    if (isCamera())
        return;
    async::onFinished(send(mouseforms::trackpad(x, y)), this, [](const QFuture<void> &) {});
}

QFuture<void> MouseInput::sendMobileRelativeMouseMove(double dx, double dy)
{
    if (!m_ffi || !keyboardPerm() || isCamera())
        return async::done();
    InputModel &input = m_ffi->inputModel();
    if (!input.isRelativeMouseModeSupported() || !input.relativeMouseMode())
        return async::done();
    // Fractions collect until they make a whole pixel: three calls with 0.4 send nothing, nothing,
    // then 1, and leave about 0.2.
    m_relativeMoveRemainderX += dx;
    m_relativeMoveRemainderY += dy;
    if (!std::isfinite(m_relativeMoveRemainderX) || !std::isfinite(m_relativeMoveRemainderY)) {
        m_relativeMoveRemainderX = 0; // a broken event must not poison the later ones
        m_relativeMoveRemainderY = 0;
        return async::done();
    }
    // Whole pixels leave; a huge step leaves in parts, as the mouse's own moves do.
    const double x = std::clamp(std::trunc(m_relativeMoveRemainderX), -10000.0, 10000.0);
    const double y = std::clamp(std::trunc(m_relativeMoveRemainderY), -10000.0, 10000.0);
    // Only what is sent comes off. A step of 25000 sends 10000 now and leaves 15000, which goes
    // out with later calls.
    m_relativeMoveRemainderX -= x;
    m_relativeMoveRemainderY -= y;
    if (x == 0 && y == 0)
        return async::done();
    return send(mouseforms::relativeMove(int(x), int(y)).addModifiers(modifiers()));
}
