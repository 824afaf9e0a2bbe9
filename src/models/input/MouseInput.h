/// The mouse and wheel side of one session's input: pointer events of the remote image become
/// the peer's mouse messages. It maps window points onto the peer's displays, keeps which
/// buttons the peer saw pressed, and holds local input back for a moment after the peer moved
/// its own cursor. Owned by the session's FFI, which it refers back to without keeping it
/// alive. GUI thread.
#pragma once

#include <functional>
#include <optional>

#include <QFuture>
#include <QObject>
#include <QPointF>
#include <QPointer>

#include "models/input/MouseMessage.h"
#include "models/input/PointerMapping.h"
#include "models/input/TrackpadInput.h"

class FFI;
class QPointingDevice;
class OtherRemoteWindows;
struct PointerEventToCore;

/// The device behind a pointer event.
enum class PointerKind { mouse, touch, stylus, invertedStylus, trackpad, unknown };

/// The kind of pointer a device is (a puck counts as a mouse, an eraser as an inverted stylus).
PointerKind pointerKindOf(const QPointingDevice &device);

/// A pointer event of the remote image: its device, its buttons bit set (1 primary, 2
/// secondary, 4 middle, 8 back, 16 forward) and its position in window logical pixels.
struct PointerEvent {
    PointerKind kind = PointerKind::mouse;
    int buttons = 0;
    QPointF position;
};

/// A mouse event on its way to the peer: its buttons and "mousedown", "mouseup" or "mousemove".
struct MouseEventMap {
    int buttons = 0;
    QString type;
};

class MouseInput : public QObject
{
    Q_OBJECT

public:
    using ModifierSource = std::function<HeldModifiers()>;

    explicit MouseInput(FFI &parent);

    /// Where the held modifier keys come from (the keyboard side); none are held without one.
    void setModifierSource(ModifierSource source) { m_modifiers = std::move(source); }

    // The handlers of the remote image's pointer region.
    void onPointDownImage(const PointerEvent &event);
    void onPointUpImage(const PointerEvent &event);
    /// A move with a button held.
    void onPointMoveImage(const PointerEvent &event);
    /// A move with no button held.
    void onPointHoverImage(const PointerEvent &event);
    /// A scroll of the wheel or the trackpad, by `delta` logical pixels.
    void onPointerSignalImage(QPointF delta);
    // The trackpad's two-finger gestures.
    void onPointerPanZoomStart(const PanZoomEvent &event);
    void onPointerPanZoomUpdate(const PanZoomEvent &event);
    void onPointerPanZoomEnd(const PanZoomEvent &event);
    TrackpadInput &trackpad() { return *m_trackpad; }
    /// Reads the session's trackpad speed from the core.
    QFuture<void> updateTrackpadSpeed();

    /// Sends one touch pointer message of `type` at a window point (for "pan_update": by the
    /// deltas in `point`).
    void handlePointerEvent(const QString &type, QPointF point);
    /// A pointer message on the pointer channel, with the held modifiers when asked; not
    /// awaited, never for a camera.
    void sendPointer(const PointerEventToCore &event, bool withModifiers);
    /// A trackpad scroll of whole steps; not awaited, never for a camera.
    void sendTrackpad(int x, int y);
    /// The relative move of one-finger touch dragging, its fractions carried.
    QFuture<void> sendMobileRelativeMouseMove(double dx, double dy);

    /// Sends a mouse event at a window position; the message sent, or nothing when dropped.
    std::optional<MouseMessage> handleMouse(const MouseEventMap &event, QPointF position,
        bool edgeScroll = false, bool moveCanvas = true, bool onExit = false);
    /// The message for a mouse event, without the modifier keys; nothing when it is dropped.
    std::optional<MouseMessage> processEventToPeer(const MouseEventMap &event, QPointF position,
        bool moveCanvas, bool onExit, bool edgeScroll);
    /// A window point on the peer's display, moving the canvas on the way; nothing outside.
    std::optional<QPointF> handlePointerDevicePos(QStringView kind, bool isMove,
        QStringView evtType, double x, double y, int buttons = 1, bool edgeScroll = false,
        bool moveCanvas = true, bool onExit = false);

    /// Sends a move to where the pointer last was.
    void refreshMousePos();
    /// The pointer is at `windowPosition` over something other than the image (a toolbar menu);
    /// nothing is sent until `refreshMousePos`.
    void setLastPointerPosition(QPointF windowPosition) { m_lastPointerPosition = windowPosition; }
    /// The pointer left the image: the peer's pointer goes onto the nearest display edge.
    void tryMoveEdgeOnExit(QPointF position);
    /// The pointer entered or left the view: the next press is preceded by a move again.
    void enterOrLeave();
    /// While the pointer is over the image area, the system's own key combinations go to the
    /// peer (`stopped` false) rather than to this machine; not awaited.
    void hostStopSystemKeyPropagate(bool stopped);

    // Senders for the other input paths; only with keyboard permission, never for a camera.
    QFuture<void> moveMouse(double x, double y);
    QFuture<void> sendMouse(const QString &type, MouseButton button);
    QFuture<void> tap(MouseButton button);
    QFuture<void> tapDown(MouseButton button);
    QFuture<void> tapUp(MouseButton button);
    /// A wheel step; never for a camera.
    QFuture<void> scroll(int y);

    bool isPhysicalMouse() const { return m_isPhysicalMouse; }
    int buttonsSentDown() const { return m_buttonsSentDown; }
    QPointF lastPointerPosition() const { return m_lastPointerPosition; }
    std::optional<QString> peerPlatform() const;
    bool useEdgeScroll() const;
    /// The other remote windows a drag of this session may cross into.
    OtherRemoteWindows &otherRemoteWindows() { return *m_otherWindows; }
    bool isCamera() const;
    /// View-only, whatever show-my-cursor says.
    bool isViewOnlySession() const;

Q_SIGNALS:
    void isPhysicalMouseChanged(bool physical);

private:
    MouseEventMap getMouseEvent(const PointerEvent &event, const QString &type);
    bool checkPeerControlProtected(double x, double y);
    void setPhysicalMouse(bool physical);
    bool isViewOnlyGated() const;
    /// Relative mouse mode is on: the pointer goes to it instead.
    bool relativeModeOn() const;
    /// Tells relative mode where the image area starts; a pointer event's local position.
    QPointF trackRelativeRegion(const PointerEvent &event);
    bool keyboardPerm() const;
    HeldModifiers modifiers() const;
    QFuture<void> send(const MouseMessage &message);
    CanvasPlacement placement() const;
    std::optional<RemoteRect> remoteRect() const;

    QPointer<FFI> m_ffi;
    OtherRemoteWindows *m_otherWindows;
    ModifierSource m_modifiers;
    int m_lastButtons = 0;
    int m_buttonsSentDown = 0;
    QPointF m_lastPointerPosition;
    bool m_pointerMovedAfterEnter = false;
    bool m_isPhysicalMouse = false;
    std::optional<qint64> m_lastWheelTimeUs; ///< none since the pointer entered or left
    TrackpadInput *m_trackpad = nullptr;
    double m_relativeMoveRemainderX = 0;
    double m_relativeMoveRemainderY = 0;
};
