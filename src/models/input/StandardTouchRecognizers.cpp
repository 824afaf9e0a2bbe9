/*
 * Turns touch points into tap, long-press and double-tap callbacks, with each recognizer competing
 * for its pointers in a GestureArena. Tap and long press follow a single pointer through m_down
 * and m_entry, while double tap keeps a tracker per pointer and holds the first tap's arena open
 * for the second. addAllowedPointer() starts the contest, handleEvent() watches movement and
 * release, and the timers settle what depends on time. State is cleared before the closing
 * callbacks run, so these meet a recognizer ready for the next gesture.
 */
#include "StandardTouchRecognizers.h"

#include <QLineF>

#include "common/Clock.h"

using namespace touchgestures;

// --- Primary pointer ---

bool PrimaryPointerRecognizer::isPointerAllowed(const TouchPoint &down) const
{
    // A second finger is refused while one is followed. The button mask must be exactly 1, so a
    // combined press such as 3 does not qualify.
    return !m_down && down.buttons == 1 && wanted();
}

void PrimaryPointerRecognizer::follow(const TouchPoint &down)
{
    m_down = down;
    m_entry = m_arena.add(down.pointer, *this);
}

// True means the caller has nothing to do with the event. While the gesture is undecided, a second
// finger going down also ends it; once decided, other fingers are merely ignored.
bool PrimaryPointerRecognizer::otherPointer(const TouchPoint &event, bool decided)
{
    if (!m_down)
        return true;
    if (event.pointer == m_down->pointer)
        return false;
    if (event.phase == TouchPoint::Phase::down && !decided)
        giveUp();
    return true;
}

bool PrimaryPointerRecognizer::slidAway(const TouchPoint &event) const
{
    // Measures the straight distance from the press, not the length of the path; exactly
    // kTouchSlop still counts as in place.
    return m_down && QLineF(m_down->position, event.position).length() > kTouchSlop;
}

void PrimaryPointerRecognizer::giveUp()
{
    // The entry is copied because reset() clears it. Resetting before the resolve means that a
    // rejectGesture() arriving from within it finds m_down empty and does nothing.
    const GestureArena::Entry entry = m_entry;
    reset();
    entry.resolve(false);
}

void PrimaryPointerRecognizer::rejectGesture(int pointer)
{
    // A verdict on another pointer must not clear the press being followed now.
    if (m_down && m_down->pointer == pointer)
        reset();
}

void PrimaryPointerRecognizer::reset()
{
    m_down.reset();
    m_entry = {};
}

// --- Tap ---

TapRecognizer::TapRecognizer(GestureArena &arena, Clock &clock, QObject *parent)
    : PrimaryPointerRecognizer(arena, clock, parent)
    , m_deadline(new Timer(clock, this))
{
    m_deadline->setSingleShot(true);
    m_deadline->setInterval(kPressTimeout);
    // A press held for this long is told through onTapDown before the arena has decided, so
    // onTapDown can come without a later onTapUp.
    connect(m_deadline, &Timer::timeout, this, &TapRecognizer::sendDown);
}

void TapRecognizer::addAllowedPointer(const TouchPoint &down)
{
    follow(down);
    m_deadline->start();
}

void TapRecognizer::handleEvent(const TouchPoint &event)
{
    if (otherPointer(event, m_won))
        return;
    switch (event.phase) {
    case TouchPoint::Phase::move:
        if (slidAway(event))
            giveUp();
        break;
    case TouchPoint::Phase::up:
        // Release and victory can come in either order. The release is kept in m_up, and whichever
        // comes second, this branch or acceptGesture(), calls finish().
        m_up = event;
        if (m_won)
            finish();
        break; // else the arena decides at the sweep, or once a holder lets it go
    case TouchPoint::Phase::cancel:
        giveUp();
        break;
    case TouchPoint::Phase::down:
        break;
    }
}

void TapRecognizer::acceptGesture(int pointer)
{
    if (!m_down || m_down->pointer != pointer)
        return;
    m_won = true;
    sendDown();
    if (m_up)
        finish();
}

// Reached from the deadline, from acceptGesture() and from finish(); m_sentDown keeps onTapDown to
// one call per press.
void TapRecognizer::sendDown()
{
    m_deadline->stop();
    if (!m_down || m_sentDown)
        return;
    m_sentDown = true;
    if (onTapDown)
        onTapDown(m_down->kind, m_down->local);
}

void TapRecognizer::finish()
{
    sendDown();
    // Copied out first, since reset() clears m_up.
    const QPointF at = m_up->local;
    reset();
    if (onTapUp)
        onTapUp(at);
    if (onTap)
        onTap();
}

void TapRecognizer::reset()
{
    m_deadline->stop();
    m_up.reset();
    m_won = false;
    m_sentDown = false;
    PrimaryPointerRecognizer::reset();
}

// --- Long press ---

LongPressRecognizer::LongPressRecognizer(GestureArena &arena, Clock &clock, QObject *parent)
    : PrimaryPointerRecognizer(arena, clock, parent)
    , m_deadline(new Timer(clock, this))
{
    m_deadline->setSingleShot(true);
    m_deadline->setInterval(kLongPressTimeout);
    connect(m_deadline, &Timer::timeout, this, &LongPressRecognizer::onDeadline);
}

void LongPressRecognizer::addAllowedPointer(const TouchPoint &down)
{
    follow(down);
    m_deadline->start();
    // Told at the touch itself, before anything is decided, so a long press need not follow.
    if (onLongPressDown)
        onLongPressDown(down.kind, down.local);
}

void LongPressRecognizer::onDeadline()
{
    if (!m_down)
        return;
    m_entry.resolve(true);
    if (!m_down)
        return; // the arena went to another recognizer meanwhile
    // Set only once the claim has stood; from here moves go to onLongPressMoveUpdate and the
    // release to onLongPressUp.
    m_accepted = true;
    if (onLongPress)
        onLongPress();
}

void LongPressRecognizer::handleEvent(const TouchPoint &event)
{
    if (otherPointer(event, m_accepted))
        return;
    switch (event.phase) {
    case TouchPoint::Phase::move:
        // After acceptance the slop no longer applies, so the finger may drag any distance without
        // ending the press.
        if (m_accepted) {
            if (onLongPressMoveUpdate)
                onLongPressMoveUpdate(event.local);
        } else if (slidAway(event)) {
            giveUp();
        }
        break;
    case TouchPoint::Phase::up:
        if (m_accepted) {
            reset();
            if (onLongPressUp)
                onLongPressUp();
        } else {
            giveUp(); // released before the press was long
        }
        break;
    case TouchPoint::Phase::cancel:
        // Also ends an accepted press, in which case onLongPressUp is not called.
        giveUp();
        break;
    case TouchPoint::Phase::down:
        break;
    }
}

void LongPressRecognizer::reset()
{
    m_deadline->stop();
    m_accepted = false;
    PrimaryPointerRecognizer::reset();
}

// --- Double tap ---

DoubleTapRecognizer::DoubleTapRecognizer(GestureArena &arena, Clock &clock, QObject *parent)
    : TapSequenceRecognizer(arena, clock, parent)
    , m_window(new Timer(clock, this))
{
    m_window->setSingleShot(true);
    m_window->setInterval(kTapWindow);
    // When no second tap comes in time, reset() withdraws the first tap and releases its arena, so
    // a waiting single tap can be decided.
    connect(m_window, &Timer::timeout, this, [this] { reset(); });
}

bool DoubleTapRecognizer::isPointerAllowed(const TouchPoint &down) const
{
    if (!m_firstTap)
        return down.buttons == 1 && (onDoubleTapDown || onDoubleTap);
    // A second press is let through unfiltered because addAllowedPointer() judges it, and may turn
    // it into a new first tap.
    return true;
}

void DoubleTapRecognizer::addAllowedPointer(const TouchPoint &down)
{
    // A press too far away is ignored and the first tap keeps waiting. One that comes too soon or
    // with another button drops the first tap and takes its place. A fitting one is told through
    // onDoubleTapDown at once, before its release.
    if (m_firstTap) {
        if (!m_firstTap->isWithinTolerance(down, kSecondTapSlop))
            return; // too far from the first tap to be its second
        if (!m_firstTap->hasElapsedMinTime() || !m_firstTap->hasSameButton(down)) {
            reset(); // it starts over, as a first tap
        } else if (onDoubleTapDown) {
            onDoubleTapDown(down.kind, down.local);
        }
    }
    follow(down);
}

void DoubleTapRecognizer::handleEvent(const TouchPoint &event)
{
    // A shared copy keeps the tracker alive while the calls below remove it from m_trackers.
    const std::shared_ptr<TapTracker> tracker = m_trackers.value(event.pointer);
    if (!tracker || !tracker->isTracking())
        return;
    switch (event.phase) {
    case TouchPoint::Phase::up:
        if (!m_firstTap)
            registerFirstTap(tracker);
        else
            registerSecondTap(tracker);
        break;
    case TouchPoint::Phase::move:
        if (!tracker->isWithinTolerance(event, kTouchSlop))
            rejectTracker(tracker);
        break;
    case TouchPoint::Phase::cancel:
        rejectTracker(tracker);
        break;
    case TouchPoint::Phase::down:
        break;
    }
}

void DoubleTapRecognizer::registerFirstTap(const std::shared_ptr<TapTracker> &tracker)
{
    // The first tap's arena stays open until the second tap comes or the window closes: a
    // single tap is told only then.
    m_window->start();
    m_arena.hold(tracker->pointer());
    tracker->stopTracking();
    m_trackers.remove(tracker->pointer());
    // A copy of the list, since rejectTracker() removes entries from m_trackers during the loop.
    const auto others = m_trackers.values();
    for (const std::shared_ptr<TapTracker> &other : others)
        rejectTracker(other);
    // Set last: while the others are rejected m_firstTap is still null, so rejectTracker() does
    // not reset the sequence that has just begun.
    m_firstTap = tracker;
}

void DoubleTapRecognizer::registerSecondTap(const std::shared_ptr<TapTracker> &tracker)
{
    const std::shared_ptr<TapTracker> first = m_firstTap;
    // Each tap has its own arena entry, so both must be claimed for the pair to win.
    first->entry().resolve(true);
    tracker->entry().resolve(true);
    tracker->stopTracking();
    // Removed before reset(), which rejects every tracker it still finds in the map.
    m_trackers.remove(tracker->pointer());
    reset();
    if (onDoubleTap)
        onDoubleTap();
}

void DoubleTapRecognizer::rejectTracker(const std::shared_ptr<TapTracker> &tracker)
{
    m_trackers.remove(tracker->pointer());
    tracker->stopTracking();
    tracker->entry().resolve(false);
    // Without a first tap there is no sequence to drop. With one, losing the last tracked pointer
    // means the second tap failed, so the first is given up too.
    if (m_firstTap && (tracker == m_firstTap || m_trackers.isEmpty()))
        reset();
}

void DoubleTapRecognizer::reset()
{
    m_window->stop();
    // m_firstTap is emptied before the resolve, so a rejection coming back through rejectTracker()
    // does not start another reset. The entry is withdrawn before the hold is released, leaving
    // the arena to the other recognizers.
    if (const std::shared_ptr<TapTracker> first = std::exchange(m_firstTap, nullptr)) {
        first->entry().resolve(false);
        m_arena.release(first->pointer());
    }
    const auto trackers = m_trackers.values();
    // Cleared before the loop for the same reason: calls made from within resolve() find no
    // tracker left to reject.
    m_trackers.clear();
    for (const std::shared_ptr<TapTracker> &tracker : trackers) {
        tracker->stopTracking();
        tracker->entry().resolve(false);
    }
}
