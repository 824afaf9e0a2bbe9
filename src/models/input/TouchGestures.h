/// The touch and pen gestures over a session's image, turned into the peer's clicks, drags,
/// cursor moves, pinches and wheel steps: taps click, a long press right-clicks (Android peers:
/// holds left), a one-finger pan drags, two fingers tap for a right click or pinch to scale,
/// three fingers drag to scroll. Gestures of a mouse or trackpad do nothing here. One per image
/// region; GUI thread.
#pragma once

#include <optional>

#include <QFuture>
#include <QObject>
#include <QPointF>
#include <QPointer>

#include "models/input/MouseInput.h"

class Clock;
class FFI;

class TouchGestures : public QObject
{
    Q_OBJECT

public:
    /// Positions are local to the image; `isCamera`: the region of a camera view.
    TouchGestures(FFI &ffi, bool isCamera, QObject *parent = nullptr);

    void onTapDown(PointerKind kind, QPointF local);
    QFuture<void> onTapUp(QPointF local);
    void onDoubleTapDown(PointerKind kind, QPointF local);
    QFuture<void> onDoubleTap();
    void onLongPressDown(PointerKind kind, QPointF local);
    QFuture<void> onLongPress();
    QFuture<void> onLongPressMoveUpdate(QPointF local);
    QFuture<void> onLongPressUp();
    /// A hold drag started: only the device is recorded.
    void onHoldDragStart(PointerKind kind) { m_lastKind = kind; }
    void onDoubleFinerTapDown(PointerKind kind, QPointF local);
    QFuture<void> onDoubleFinerTap(PointerKind kind);
    QFuture<void> onOneFingerPanStart(std::optional<PointerKind> kind, QPointF local);
    QFuture<void> onOneFingerPanUpdate(QPointF delta, QPointF local);
    QFuture<void> onOneFingerPanEnd();
    void onOneFingerPanCancel();
    void onTwoFingerScaleStart();
    void onTwoFingerScaleUpdate(double scale);
    QFuture<void> onTwoFingerScaleEnd();
    /// Not installed for Android peers.
    void onThreeFingerVerticalDragUpdate(double deltaY);

private:
    /// Touch, stylus and inverted stylus act; a mouse, a trackpad or nothing recorded does not.
    bool touchGate() const;
    bool isAndroid() const;
    /// Moves the peer's pointer under a local point; true when it lies on the displays.
    QFuture<bool> moveCursor(QPointF local);
    bool isInRemoteRect(QPointF local) const;
    QFuture<void> click(MouseButton button);
    void sendScale(int delta);

    QPointer<FFI> m_ffi;
    const bool m_isCamera;
    std::optional<PointerKind> m_lastKind;
    std::optional<QPointF> m_tapDown;
    QPointF m_doubleTapPosition;
    QPointF m_longPressPosition;
    qint64 m_longPressTimeMs = 0;
    QPointF m_twoFingerTapPosition;
    bool m_oneFingerPanStarted = false;
    double m_threeFingerScroll = 0;
    double m_scaleBaseline = 1;
};
