/// The touch recognizers of one image region with their gesture arena, fed from the region's
/// QTouchEvents: the standard tap, double tap and long press, then the custom hold drag,
/// two-finger tap and finger-count gesture, in that order (at a release the first one still in
/// the arena wins); each press is offered to every recognizer that allows it, then every
/// event of a pointer reaches them all, and the pointer's arena is closed at its press and
/// swept at its release. The handlers are the region's TouchGestures. GUI thread.
#pragma once

#include <optional>

#include <QList>
#include <QObject>
#include <QPointF>

#include "models/input/GestureArena.h"
#include "models/input/StandardTouchRecognizers.h"
#include "models/input/TouchRecognizers.h"

class QTouchEvent;
class TouchGestures;

class TouchRecognizerSet : public QObject
{
    Q_OBJECT

public:
    /// `androidPeer`: no three-finger drag (the peer scrolls with two fingers itself).
    TouchRecognizerSet(Clock &clock, TouchGestures &handlers, bool androidPeer, QObject *parent);
    ~TouchRecognizerSet() override;

    /// The points of a touch event, in the order they are given.
    static QList<TouchPoint> pointsOf(const QTouchEvent &event);

    void feed(const QTouchEvent &event);
    void feed(const TouchPoint &point);
    /// The region goes away: every recognizer starts over.
    void dispose();

    GestureArena &arena() { return m_arena; }
    TapRecognizer &tap() { return *m_tap; }
    DoubleTapRecognizer &doubleTap() { return *m_doubleTap; }
    LongPressRecognizer &longPress() { return *m_longPress; }
    HoldTapMoveGestureRecognizer &holdDrag() { return *m_holdDrag; }
    DoubleFinerTapGestureRecognizer &twoFingerTap() { return *m_twoFingerTap; }
    CustomTouchGestureRecognizer &fingerCount() { return *m_fingerCount; }

private:
    GestureArena m_arena;
    TapRecognizer *m_tap;
    DoubleTapRecognizer *m_doubleTap;
    LongPressRecognizer *m_longPress;
    HoldTapMoveGestureRecognizer *m_holdDrag;
    DoubleFinerTapGestureRecognizer *m_twoFingerTap;
    CustomTouchGestureRecognizer *m_fingerCount;
    QList<TouchRecognizer *> m_recognizers;
    /// The device of the last press: a pan reports it at its start.
    std::optional<PointerKind> m_lastKind;
};
