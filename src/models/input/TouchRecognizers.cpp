// The tap tracker and the two tap-based recognizers: the hold drag and the two-finger tap.

#include "TouchRecognizers.h"

#include <exception>

#include <QLineF>

#include "common/Clock.h"
#include "common/Logging.h"

using namespace touchgestures;

// --- Tap tracker ---

TapTracker::TapTracker(
    const TouchPoint &down, GestureArena::Entry entry, Clock &clock, QObject *owner)
    : m_pointer(down.pointer)
    , m_entry(entry)
    , m_initialPosition(down.position)
    , m_buttons(down.buttons)
    , m_countdown(new Timer(clock, owner))
{
    m_countdown->setSingleShot(true);
    QObject::connect(
        m_countdown, &Timer::timeout, m_countdown, [this] { m_minTimeElapsed = true; });
    m_countdown->start(kMinTapSpacing);
}

TapTracker::~TapTracker()
{
    // The owner is also the timer's QObject parent. Deleting the timer here detaches it from the
    // owner and drops its connection, so the lambda that captures this tracker cannot run later.
    delete m_countdown;
}

bool TapTracker::isWithinTolerance(const TouchPoint &event, double tolerance) const
{
    // Measured in a straight line from the press, not from the previous event, and the limit
    // itself still passes. A press at (0, 0) and an event at (3, 4) are 5 apart, which is within a
    // tolerance of 5.
    return QLineF(m_initialPosition, event.position).length() <= tolerance;
}

TouchRecognizer::TouchRecognizer(GestureArena &arena, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_arena(arena)
    , m_clock(clock)
{
}

TouchRecognizer::~TouchRecognizer()
{
    // The arena has to be alive at this point, so whoever owns both must destroy the recognizers
    // first.
    m_arena.forget(*this);
}

// --- Tap sequences ---

TapSequenceRecognizer::~TapSequenceRecognizer()
{
    m_trackers.clear(); // their countdowns go with this object
    m_firstTap.reset();
}

std::shared_ptr<TapTracker> TapSequenceRecognizer::follow(const TouchPoint &down)
{
    auto tracker
        = std::make_shared<TapTracker>(down, m_arena.add(down.pointer, *this), m_clock, this);
    m_trackers.insert(down.pointer, tracker);
    tracker->startTracking();
    return tracker;
}

void TapSequenceRecognizer::rejectGesture(int pointer)
{
    // A first tap waiting for its second is no longer in m_trackers, so it is looked up
    // separately. The local shared pointer keeps the tracker alive while rejectTracker removes it
    // from the members.
    std::shared_ptr<TapTracker> tracker = m_trackers.value(pointer);
    if (!tracker && m_firstTap && m_firstTap->pointer() == pointer)
        tracker = m_firstTap;
    if (tracker)
        rejectTracker(tracker);
}

// --- Hold drag ---

HoldTapMoveGestureRecognizer::HoldTapMoveGestureRecognizer(
    GestureArena &arena, Clock &clock, QObject *parent)
    : TapSequenceRecognizer(arena, clock, parent)
    , m_firstTapUpTimer(new Timer(clock, this))
    , m_secondTapDownTimer(new Timer(clock, this))
{
    // Two windows of equal length with opposite outcomes. The first runs from the first tap's
    // release, and its end gives the gesture up because no second press came. The second runs from
    // the second press, and its end starts the drag even if the finger has not moved.
    m_firstTapUpTimer->setSingleShot(true);
    m_firstTapUpTimer->setInterval(kTapWindow);
    connect(m_firstTapUpTimer, &Timer::timeout, this, [this] { reset(); });
    m_secondTapDownTimer->setSingleShot(true);
    m_secondTapDownTimer->setInterval(kTapWindow);
    connect(m_secondTapDownTimer, &Timer::timeout, this, [this] { resolve(); });
}

HoldTapMoveGestureRecognizer::~HoldTapMoveGestureRecognizer()
{
    m_secondTap.reset(); // the first tap and the others go with the base
}

bool HoldTapMoveGestureRecognizer::isPointerAllowed(const TouchPoint &down) const
{
    // Once a first tap is waiting, the button is not checked here; addAllowedPointer compares it
    // with that tap's button instead.
    if (!m_firstTap) {
        if (down.buttons != 1)
            return false;
        if (!onHoldDragStart && !onHoldDragUpdate && !onHoldDragEnd)
            return false;
    }
    return true;
}

void HoldTapMoveGestureRecognizer::addAllowedPointer(const TouchPoint &down)
{
    // A press too far away is ignored and the first tap keeps waiting. One that is near but too
    // early, or made with another button, drops the first tap and is then tracked as a new first
    // tap itself.
    if (m_firstTap) {
        if (!m_firstTap->isWithinTolerance(down, kSecondTapSlop))
            return; // too far from the first tap to be its second
        if (!m_firstTap->hasElapsedMinTime() || !m_firstTap->hasSameButton(down))
            reset(); // it starts over, as a first tap
    }
    trackTap(down);
}

void HoldTapMoveGestureRecognizer::trackTap(const TouchPoint &down)
{
    // Stops the wait for a second press, which would otherwise run out and reset the gesture while
    // this press is being followed.
    stopTimers();
    follow(down);
    m_lastDown = down;
}

void HoldTapMoveGestureRecognizer::handleEvent(const TouchPoint &event)
{
    const std::shared_ptr<TapTracker> tracker = m_trackers.value(event.pointer);
    if (!tracker || !tracker->isTracking())
        return;
    switch (event.phase) {
    case TouchPoint::Phase::up:
        if (!m_firstTap && !m_secondTap) {
            registerFirstTap(tracker);
        } else if (m_secondTap && m_secondTap->pointer() == event.pointer) {
            // Released before the drag started: no drag may start after this end.
            if (!m_started)
                m_secondTapDownTimer->stop();
            if (onHoldDragEnd)
                onHoldDragEnd();
            m_secondTap.reset();
            m_started = false;
        } else {
            reject(tracker);
        }
        break;
    case TouchPoint::Phase::down:
        if (m_firstTap && !m_secondTap)
            registerSecondTap(tracker);
        break;
    case TouchPoint::Phase::move:
        if (!tracker->isWithinTolerance(event, kTouchSlop) && m_secondTap
            && m_secondTap->pointer() == event.pointer) {
            // Moving beyond the slop starts the drag without waiting for the timer, and resolve
            // runs first so that the start callback comes before the first update.
            if (!m_started)
                resolve();
            if (onHoldDragUpdate)
                onHoldDragUpdate(event.position, event.delta, event.local);
        }
        break;
    case TouchPoint::Phase::cancel:
        reject(tracker);
        break;
    }
}

void HoldTapMoveGestureRecognizer::registerFirstTap(const std::shared_ptr<TapTracker> &tracker)
{
    m_firstTapUpTimer->start();
    m_firstTap = tracker;
    // The hold keeps the arena undecided when the pointer is swept at its release, which leaves
    // time for a second press. From here the tap is reachable through m_firstTap alone, so reset
    // has to give up the entry and release the hold.
    m_arena.hold(tracker->pointer());
    tracker->stopTracking();
    m_trackers.remove(tracker->pointer());
}

void HoldTapMoveGestureRecognizer::registerSecondTap(const std::shared_ptr<TapTracker> &tracker)
{
    m_firstTapUpTimer->stop();
    m_firstTap->stopTracking();
    m_firstTap.reset();
    m_secondTap = tracker;
    m_secondTapDownTimer->start();
    m_arena.hold(tracker->pointer());
}

void HoldTapMoveGestureRecognizer::resolve()
{
    // Movement can lead here before the window ends, and stopping the timer keeps the drag from
    // starting a second time.
    m_secondTapDownTimer->stop();
    const std::shared_ptr<TapTracker> first = m_firstTap;
    const std::shared_ptr<TapTracker> second = m_secondTap;
    if (first)
        first->entry().resolve(true);
    if (second)
        second->entry().resolve(true);
    m_started = true;
    if (onHoldDragStart)
        onHoldDragStart(m_lastDown ? m_lastDown->kind : PointerKind::touch, QPointF(0, 0));
}

void HoldTapMoveGestureRecognizer::reject(
    const std::shared_ptr<TapTracker> &tracker, bool thenReset)
{
    try {
        m_started = false;
        // The tracker leaves the members before its entry is resolved, so if the arena answers
        // with rejectGesture for this pointer, it is not found in them again.
        m_trackers.remove(tracker->pointer());
        if (m_secondTap == tracker)
            m_secondTap.reset();
        tracker->stopTracking();
        tracker->entry().resolve(false);
        if (thenReset)
            reset();
    } catch (const std::exception &error) {
        qCDebug(lcInput) << "Failed to _reject:" << error.what();
    }
}

void HoldTapMoveGestureRecognizer::reset()
{
    m_started = false;
    stopTimers();
    if (const std::shared_ptr<TapTracker> first = std::exchange(m_firstTap, nullptr)) {
        first->stopTracking();
        first->entry().resolve(false);
        m_arena.release(first->pointer());
    }
    m_secondTap.reset();
    // reject removes entries from m_trackers, so the loop runs over a copy. Passing false keeps
    // each reject from calling reset again.
    const auto trackers = m_trackers.values();
    for (const std::shared_ptr<TapTracker> &tracker : trackers)
        reject(tracker, false);
}

void HoldTapMoveGestureRecognizer::stopTimers()
{
    m_firstTapUpTimer->stop();
    m_secondTapDownTimer->stop();
}

// --- Two-finger tap ---

DoubleFinerTapGestureRecognizer::DoubleFinerTapGestureRecognizer(
    GestureArena &arena, Clock &clock, QObject *parent)
    : TouchRecognizer(arena, clock, parent)
    , m_timer(new Timer(clock, this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(kTapWindow);
    connect(m_timer, &Timer::timeout, this, &DoubleFinerTapGestureRecognizer::onWindowClosed);
}

DoubleFinerTapGestureRecognizer::~DoubleFinerTapGestureRecognizer()
{
    m_trackers.clear();
}

bool DoubleFinerTapGestureRecognizer::isPointerAllowed(const TouchPoint &down) const
{
    return down.buttons == 1 && (onDoubleFinerTapDown || onDoubleFinerTap);
}

void DoubleFinerTapGestureRecognizer::addAllowedPointer(const TouchPoint &down)
{
    // The first finger opens the window and reports nothing. The down callback comes from a finger
    // that lands while the window is open, so the position it reports is not the first finger's.
    if (!m_windowOpen) {
        m_windowOpen = true;
        m_firstDown = down;
        if (!m_timer->isActive())
            m_timer->start();
    } else if (onDoubleFinerTapDown) {
        onDoubleFinerTapDown(down.position, down.kind, down.local);
    }
    auto tracker
        = std::make_shared<TapTracker>(down, m_arena.add(down.pointer, *this), m_clock, this);
    m_trackers.insert(down.pointer, tracker);
    tracker->startTracking();
    m_arena.hold(down.pointer);
}

void DoubleFinerTapGestureRecognizer::handleEvent(const TouchPoint &event)
{
    const std::shared_ptr<TapTracker> tracker = m_trackers.value(event.pointer);
    if (!tracker || !tracker->isTracking())
        return;
    // A release is only counted here; the decision waits until the window closes, so a third
    // finger can still spoil the tap.
    if (event.phase == TouchPoint::Phase::up)
        m_released.insert(event.pointer);
    else if (event.phase == TouchPoint::Phase::cancel
        || (event.phase == TouchPoint::Phase::move
            && !tracker->isWithinTolerance(event, kTouchSlop)))
        reject(event.pointer);
}

void DoubleFinerTapGestureRecognizer::onWindowClosed()
{
    m_windowOpen = false;
    // Exactly two fingers must have been released when the window closes. If two went down but one
    // is still pressed, the count is 1, no callback is made and reset rejects both; three released
    // fingers fail in the same way.
    if (m_released.size() == 2) {
        if (onDoubleFinerTap)
            onDoubleFinerTap(m_firstDown ? m_firstDown->kind : PointerKind::touch);
        // Resolving an entry can lead back into rejectGesture, which changes m_trackers, so the
        // loop runs over a copy.
        const auto trackers = m_trackers.values();
        for (const std::shared_ptr<TapTracker> &tracker : trackers)
            tracker->entry().resolve(true);
    }
    reset();
    // Cleared with each window, or a release from this one would count towards the next tap.
    m_released.clear();
}

void DoubleFinerTapGestureRecognizer::reject(int pointer)
{
    // Taking the tracker out first makes a repeated call for the same pointer harmless: it finds
    // nothing and returns.
    const std::shared_ptr<TapTracker> tracker = m_trackers.take(pointer);
    if (!tracker)
        return;
    tracker->stopTracking();
    tracker->entry().resolve(false);
    // Its hold would keep the pointer from the recognizers still in the arena.
    m_arena.release(pointer);
}

void DoubleFinerTapGestureRecognizer::reset()
{
    m_timer->stop();
    const auto pointers = m_trackers.keys();
    for (int pointer : pointers)
        reject(pointer);
}

void DoubleFinerTapGestureRecognizer::rejectGesture(int pointer)
{
    reject(pointer);
}
