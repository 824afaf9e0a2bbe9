/*
 * Converts Qt touch events into TouchPoints and runs them, one at a time, through a fixed list of
 * recognizers that compete in one arena. The constructor connects each recognizer's callbacks to
 * the gesture handlers, so a decision in the arena ends as a call on TouchGestures. Futures
 * returned by those handlers are waited on with an empty callback, since nothing here depends on
 * their result. Recognizers hold a reference to the arena, which therefore has to outlive them.
 */
#include "TouchRecognizerSet.h"

#include <QPointer>
#include <QTouchEvent>

#include "common/Async.h"
#include "models/input/MouseInput.h"
#include "models/input/TouchGestures.h"

namespace {

TouchPoint::Phase phaseOf(const QEventPoint &point, QEvent::Type type)
{
    // The event type is checked first because a cancel applies to the whole event, whatever state
    // its points report. A stationary point falls to the default below and counts as a move.
    if (type == QEvent::TouchCancel)
        return TouchPoint::Phase::cancel;
    switch (point.state()) {
    case QEventPoint::State::Pressed:
        return TouchPoint::Phase::down;
    case QEventPoint::State::Released:
        return TouchPoint::Phase::up;
    default:
        return TouchPoint::Phase::move;
    }
}

void ignore(const QFuture<void> &)
{
}

} // namespace

TouchRecognizerSet::TouchRecognizerSet(
    Clock &clock, TouchGestures &handlers, bool androidPeer, QObject *parent)
    : QObject(parent)
    , m_tap(new TapRecognizer(m_arena, clock, this))
    , m_doubleTap(new DoubleTapRecognizer(m_arena, clock, this))
    , m_longPress(new LongPressRecognizer(m_arena, clock, this))
    , m_holdDrag(new HoldTapMoveGestureRecognizer(m_arena, clock, this))
    , m_twoFingerTap(new DoubleFinerTapGestureRecognizer(m_arena, clock, this))
    , m_fingerCount(new CustomTouchGestureRecognizer(m_arena, clock, this))
{
    // The list order is the order in which recognizers join a pointer's arena and see its events,
    // so reordering it can change which gesture wins.
    m_recognizers = {m_tap, m_doubleTap, m_longPress, m_holdDrag, m_twoFingerTap, m_fingerCount};
    // The lambdas keep a guarded pointer, so a callback that comes after the handlers were
    // destroyed does nothing.
    QPointer<TouchGestures> h(&handlers);
    m_tap->onTapDown = [h](PointerKind kind, QPointF local) {
        if (h)
            h->onTapDown(kind, local);
    };
    m_tap->onTapUp = [h](QPointF local) {
        if (h)
            async::onFinished(h->onTapUp(local), h.data(), ignore);
    };
    m_doubleTap->onDoubleTapDown = [h](PointerKind kind, QPointF local) {
        if (h)
            h->onDoubleTapDown(kind, local);
    };
    m_doubleTap->onDoubleTap = [h] {
        if (h)
            async::onFinished(h->onDoubleTap(), h.data(), ignore);
    };
    m_longPress->onLongPressDown = [h](PointerKind kind, QPointF local) {
        if (h)
            h->onLongPressDown(kind, local);
    };
    m_longPress->onLongPress = [h] {
        if (h)
            async::onFinished(h->onLongPress(), h.data(), ignore);
    };
    m_longPress->onLongPressMoveUpdate = [h](QPointF local) {
        if (h)
            async::onFinished(h->onLongPressMoveUpdate(local), h.data(), ignore);
    };
    m_longPress->onLongPressUp = [h] {
        if (h)
            async::onFinished(h->onLongPressUp(), h.data(), ignore);
    };
    m_holdDrag->onHoldDragStart = [h](PointerKind kind, QPointF) {
        if (h)
            h->onHoldDragStart(kind);
    };
    m_holdDrag->onHoldDragUpdate = [](QPointF, QPointF, QPointF) {};
    m_holdDrag->onHoldDragEnd = [] {};
    m_twoFingerTap->onDoubleFinerTapDown = [h](QPointF, PointerKind kind, QPointF local) {
        if (h)
            h->onDoubleFinerTapDown(kind, local);
    };
    m_twoFingerTap->onDoubleFinerTap = [h](PointerKind kind) {
        if (h)
            async::onFinished(h->onDoubleFinerTap(kind), h.data(), ignore);
    };
    // The recognizer's pan start brings no device kind, so the one saved by feed at the last press
    // is passed on. Capturing this is sound because the destructor deletes the recognizer that
    // holds the lambda.
    m_fingerCount->onOneFingerPanStart = [h, this](QPointF, QPointF local) {
        if (h)
            async::onFinished(h->onOneFingerPanStart(m_lastKind, local), h.data(), ignore);
    };
    m_fingerCount->onOneFingerPanUpdate = [h](QPointF, QPointF delta, QPointF local) {
        if (h)
            async::onFinished(h->onOneFingerPanUpdate(delta, local), h.data(), ignore);
    };
    m_fingerCount->onOneFingerPanEnd = [h](QPointF) {
        if (h)
            async::onFinished(h->onOneFingerPanEnd(), h.data(), ignore);
    };
    m_fingerCount->onOneFingerPanCancel = [h] {
        if (h)
            h->onOneFingerPanCancel();
    };
    m_fingerCount->onTwoFingerScaleStart = [h](QPointF) {
        if (h)
            h->onTwoFingerScaleStart();
    };
    m_fingerCount->onTwoFingerScaleUpdate = [h](double scale) {
        if (h)
            h->onTwoFingerScaleUpdate(scale);
    };
    m_fingerCount->onTwoFingerScaleEnd = [h] {
        if (h)
            async::onFinished(h->onTwoFingerScaleEnd(), h.data(), ignore);
    };
    if (!androidPeer) {
        m_fingerCount->onThreeFingerVerticalDragUpdate = [h](QPointF, QPointF delta, QPointF) {
            if (h)
                h->onThreeFingerVerticalDragUpdate(delta.y());
        };
    }
}

// Left to QObject, the recognizers would be deleted as children after the member m_arena was
// already destroyed, and ~TouchRecognizer calls into that arena. Deleting them in the body keeps
// the arena alive for those calls.
TouchRecognizerSet::~TouchRecognizerSet()
{
    // The recognizers leave the arena before it goes.
    qDeleteAll(m_recognizers);
    m_recognizers.clear();
}

QList<TouchPoint> TouchRecognizerSet::pointsOf(const QTouchEvent &event)
{
    QList<TouchPoint> points;
    const PointerKind kind
        = event.pointingDevice() ? pointerKindOf(*event.pointingDevice()) : PointerKind::unknown;
    for (const QEventPoint &point : event.points()) {
        TouchPoint p;
        p.phase = phaseOf(point, event.type());
        p.pointer = point.id();
        p.kind = kind;
        // Touch points have no buttons of their own. The hold drag and the two-finger tap refuse a
        // first press whose buttons are not 1, so another value here would shut them out.
        p.buttons = 1;
        p.position = point.scenePosition();
        p.local = point.position();
        p.delta = point.position() - point.lastPosition();
        points.append(p);
    }
    return points;
}

void TouchRecognizerSet::feed(const QTouchEvent &event)
{
    // Two fingers pressed in one event still go through two complete rounds, the first pointer's
    // arena being closed before the second pointer is offered.
    for (const TouchPoint &point : pointsOf(event))
        feed(point);
}

void TouchRecognizerSet::feed(const TouchPoint &point)
{
    // Joining comes before handleEvent so that a recognizer already tracks the pointer when it
    // sees the press itself; the hold drag registers its second tap from that event. Closing and
    // sweeping come last, so a hold taken while handling the event is in place by then.
    if (point.phase == TouchPoint::Phase::down) {
        m_lastKind = point.kind;
        for (TouchRecognizer *recognizer : std::as_const(m_recognizers)) {
            if (recognizer->isPointerAllowed(point))
                recognizer->addAllowedPointer(point);
        }
    }
    for (TouchRecognizer *recognizer : std::as_const(m_recognizers))
        recognizer->handleEvent(point);
    if (point.phase == TouchPoint::Phase::down)
        m_arena.close(point.pointer);
    else if (point.phase == TouchPoint::Phase::up || point.phase == TouchPoint::Phase::cancel)
        m_arena.sweep(point.pointer);
}

void TouchRecognizerSet::dispose()
{
    for (TouchRecognizer *recognizer : std::as_const(m_recognizers))
        recognizer->dispose();
}
