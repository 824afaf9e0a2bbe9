// The finger-count gesture: one finger pans, two scale, three drag vertically. Switching
// between them waits for the fingers to settle, so a finger lifted a moment early does not
// turn a pinch into a pan.

#include <QLineF>

#include "TouchRecognizers.h"
#include "common/Clock.h"
#include "common/Logging.h"

using namespace touchgestures;
using GestureState = CustomTouchGestureRecognizer::GestureState;

CustomTouchGestureRecognizer::CustomTouchGestureRecognizer(
    GestureArena &arena, Clock &clock, QObject *parent)
    : TouchRecognizer(arena, clock, parent)
    , m_debounce(new Timer(clock, this))
{
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(kFingerCountDebounce);
    connect(m_debounce, &Timer::timeout, this, [this] {
        // Emptied before the call, so a switch runs once and may itself schedule another.
        if (const auto pending = std::exchange(m_pendingSwitch, nullptr))
            pending();
    });
    qCDebug(lcInput) << "CustomTouchGestureRecognizer init";
}

CustomTouchGestureRecognizer::~CustomTouchGestureRecognizer() = default;

// Takes every finger, as the count decides the gesture and not where a finger lands.
bool CustomTouchGestureRecognizer::isPointerAllowed(const TouchPoint &) const
{
    return true;
}

void CustomTouchGestureRecognizer::addAllowedPointer(const TouchPoint &down)
{
    const GestureArena::Entry entry = m_arena.add(down.pointer, *this);
    m_entries.insert(down.pointer, entry);
    m_fingers.insert(down.pointer, {down.position, down.local});
    // The new finger moves the centre at once; without new baselines that jump would be reported
    // as a pan or a scale.
    rebase();
    if (m_accepted)
        entry.resolve(true); // a finger joining a running gesture belongs to it
}

// Averages the finger positions and their distances from that average. Fingers at (0,0) and
// (100,0) give the centre (50,0) and a span of 50; a single finger has a span of 0.
std::pair<CustomTouchGestureRecognizer::Finger, double> CustomTouchGestureRecognizer::focal() const
{
    Finger centre;
    if (m_fingers.isEmpty())
        return {centre, 0};
    for (const Finger &finger : m_fingers) {
        centre.position += finger.position;
        centre.local += finger.local;
    }
    centre.position /= double(m_fingers.size());
    centre.local /= double(m_fingers.size());
    double span = 0;
    for (const Finger &finger : m_fingers)
        span += QLineF(centre.position, finger.position).length();
    return {centre, span / double(m_fingers.size())};
}

// Starts measuring anew when the set of fingers changes, so the next delta begins at the new
// centre and the scale at 1. The slop's origin moves only while the gesture is undecided.
void CustomTouchGestureRecognizer::rebase()
{
    const auto [centre, span] = focal();
    m_lastFocal = centre;
    if (!m_accepted)
        m_initialFocal = centre;
    m_initialSpan = span;
    m_scaleBase = span;
}

void CustomTouchGestureRecognizer::handleEvent(const TouchPoint &event)
{
    // A finger the arena rejected has been removed from the map, so its later events end here.
    if (!m_fingers.contains(event.pointer))
        return;
    switch (event.phase) {
    // Already recorded by addAllowedPointer().
    case TouchPoint::Phase::down:
        return;
    case TouchPoint::Phase::move: {
        m_fingers[event.pointer] = {event.position, event.local};
        const auto [centre, span] = focal();
        // Undecided until the centre travels past the pan slop or the span changes by more than
        // the touch slop. Until then m_lastFocal stays put, so the first reported delta includes
        // the travel made so far.
        if (!m_accepted) {
            const bool panned
                = QLineF(m_initialFocal.position, centre.position).length() > kPanSlop;
            const bool pinched = std::abs(span - m_initialSpan) > kTouchSlop;
            if (!panned && !pinched)
                return;
            // A copy, because resolving can call back into rejectGesture(), which removes from
            // m_entries.
            const auto entries = m_entries.values();
            for (const GestureArena::Entry &entry : entries)
                entry.resolve(true);
            m_accepted = true; // the arena may decide only once the press is through
        }
        const QPointF delta = centre.position - m_lastFocal.position;
        const std::chrono::milliseconds now = m_clock.now();
        const auto elapsed = (now - m_lastMoveTime).count();
        // In units per second: 8 pixels in 16 ms give 500. Two moves in the same millisecond give
        // zero instead of a division by zero.
        m_velocity = elapsed > 0 ? delta * (1000.0 / double(elapsed)) : QPointF();
        m_lastMoveTime = now;
        m_lastFocal = centre;
        // One finger has a base span of 0 and so reports a scale of 1. A pinch from span 50 to 75
        // reports 1.5.
        onUpdate(int(m_fingers.size()), centre, delta, m_scaleBase > 0 ? span / m_scaleBase : 1);
        return;
    }
    case TouchPoint::Phase::up:
    case TouchPoint::Phase::cancel:
        m_fingers.remove(event.pointer);
        m_entries.remove(event.pointer);
        if (!m_fingers.isEmpty()) {
            // The remaining fingers carry on from a new baseline; the gesture ends only with the
            // last one.
            rebase();
        } else if (m_accepted) {
            m_accepted = false;
            onEnd(m_velocity);
        }
        return;
    }
}

void CustomTouchGestureRecognizer::acceptGesture(int)
{
    // Winning one finger accepts the whole gesture, whichever pointer it was.
    m_accepted = true;
}

// Picks the state from the finger count, then reports to the current state's callback. Going up in
// fingers switches at once; going down waits for the debounce, and meanwhile the old state still
// gets the updates. Four or more fingers match no branch and keep the state they find.
void CustomTouchGestureRecognizer::onUpdate(
    int pointerCount, const Finger &centre, QPointF delta, double scale)
{
    m_debounce->stop();
    m_pendingSwitch = nullptr;
    if (pointerCount == 1 && m_state != GestureState::oneFingerPan) {
        if (m_state == GestureState::none)
            enter(GestureState::oneFingerPan, centre.position, centre.local);
        else
            switchLater(GestureState::oneFingerPan, centre.position);
    } else if (pointerCount == 2 && m_state != GestureState::twoFingerScale) {
        if (m_state == GestureState::threeFingerVerticalDrag)
            switchLater(GestureState::twoFingerScale, centre.position);
        else
            enter(GestureState::twoFingerScale, centre.position, centre.local);
    } else if (pointerCount == 3 && m_state != GestureState::threeFingerVerticalDrag) {
        // Set directly, without enter(), as this gesture has no start callback.
        m_state = GestureState::threeFingerVerticalDrag;
    }
    switch (m_state) {
    case GestureState::oneFingerPan:
        if (onOneFingerPanUpdate)
            onOneFingerPanUpdate(centre.position, delta, centre.local);
        break;
    case GestureState::twoFingerScale:
        if (onTwoFingerScaleUpdate)
            onTwoFingerScaleUpdate(scale);
        break;
    case GestureState::threeFingerVerticalDrag:
        if (onThreeFingerVerticalDragUpdate)
            onThreeFingerVerticalDragUpdate(centre.position, delta, centre.local);
        break;
    case GestureState::none:
        break;
    }
}

void CustomTouchGestureRecognizer::enter(GestureState state, QPointF focalPoint, QPointF local)
{
    m_state = state;
    if (state == GestureState::oneFingerPan && onOneFingerPanStart)
        onOneFingerPanStart(focalPoint, local);
    else if (state == GestureState::twoFingerScale && onTwoFingerScaleStart)
        onTwoFingerScaleStart(focalPoint);
}

void CustomTouchGestureRecognizer::switchLater(GestureState state, QPointF focalPoint)
{
    // Only after the fingers stayed quiet: every update cancels it first.
    const QPointF local = m_lastFocal.local;
    m_pendingSwitch = [this, state, focalPoint, local] { enter(state, focalPoint, local); };
    m_debounce->start();
}

void CustomTouchGestureRecognizer::onEnd(QPointF velocity)
{
    m_debounce->stop();
    m_pendingSwitch = nullptr;
    // The three-finger drag has no end callback and falls through both branches.
    if (m_state == GestureState::twoFingerScale) {
        if (onTwoFingerScaleEnd)
            onTwoFingerScaleEnd();
    } else if (m_state == GestureState::oneFingerPan) {
        if (onOneFingerPanEnd)
            onOneFingerPanEnd(velocity);
    }
    // A touch right after the end continues the same gesture.
    m_pendingSwitch = [this] { m_state = GestureState::none; };
    // Until this fires the old state stands, so a one-finger pan resumed in time gets updates
    // without a second start.
    m_debounce->start();
}

// Losing one finger resets the state even if others remain; their next accepted move enters a
// gesture afresh, with its start callback. Only the pan is told of the cancel.
void CustomTouchGestureRecognizer::rejectGesture(int pointer)
{
    m_fingers.remove(pointer);
    m_entries.remove(pointer);
    if (m_fingers.isEmpty())
        m_accepted = false;
    else
        rebase();
    if (m_state == GestureState::oneFingerPan && onOneFingerPanCancel)
        onOneFingerPanCancel();
    m_state = GestureState::none;
}

// Drops everything silently: no end or cancel callback runs, and a waiting switch is discarded.
void CustomTouchGestureRecognizer::dispose()
{
    m_debounce->stop();
    m_pendingSwitch = nullptr;
    m_fingers.clear();
    m_entries.clear();
    m_accepted = false;
    m_state = GestureState::none;
}
