/// The touch recognizers of a session image that the UI toolkit lacks, as state machines over
/// single pointer events: a hold drag (tap, then touch again and hold or drag), a tap with two
/// fingers at once, and the finger-count gesture (one finger pans, two scale, three drag
/// vertically). Each takes part in the region's GestureArena. Timers run on the window's
/// Clock. GUI thread.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QSet>

#include "models/input/GestureArena.h"
#include "models/input/MouseInput.h"

class Clock;
class Timer;

/// One pointer's event as the recognizers take it.
struct TouchPoint {
    enum class Phase { down, move, up, cancel };
    Phase phase = Phase::down;
    int pointer = 0;
    PointerKind kind = PointerKind::touch;
    /// The UI engine's button bits (1: primary).
    int buttons = 1;
    QPointF position; ///< in the window
    QPointF local; ///< in the region
    QPointF delta; ///< since the pointer's previous event
};

/// Timings and slops of the recognizers, in milliseconds and logical pixels.
namespace touchgestures {
inline constexpr std::chrono::milliseconds kMinTapSpacing {40};
inline constexpr std::chrono::milliseconds kTapWindow {300};
inline constexpr std::chrono::milliseconds kFingerCountDebounce {200};
inline constexpr double kSecondTapSlop = 100;
inline constexpr double kTouchSlop = 18;
/// A pan or scale starts once the fingers' centre moved this far.
inline constexpr double kPanSlop = 36;
} // namespace touchgestures

/// A pointer one recognizer follows: where and with which buttons it went down, its arena
/// entry, and whether the minimum time to the next tap has passed.
class TapTracker
{
public:
    TapTracker(const TouchPoint &down, GestureArena::Entry entry, Clock &clock, QObject *owner);
    ~TapTracker();

    int pointer() const { return m_pointer; }
    const GestureArena::Entry &entry() const { return m_entry; }
    void startTracking() { m_tracking = true; }
    void stopTracking() { m_tracking = false; }
    bool isTracking() const { return m_tracking; }
    bool isWithinTolerance(const TouchPoint &event, double tolerance) const;
    bool hasSameButton(const TouchPoint &event) const { return event.buttons == m_buttons; }
    bool hasElapsedMinTime() const { return m_minTimeElapsed; }

private:
    int m_pointer;
    GestureArena::Entry m_entry;
    QPointF m_initialPosition;
    int m_buttons;
    Timer *m_countdown;
    bool m_minTimeElapsed = false;
    bool m_tracking = false;
};

/// What each recognizer offers the region that feeds it.
class TouchRecognizer : public QObject, public GestureArenaMember
{
    Q_OBJECT

public:
    TouchRecognizer(GestureArena &arena, Clock &clock, QObject *parent);
    ~TouchRecognizer() override;

    virtual bool isPointerAllowed(const TouchPoint &down) const = 0;
    virtual void addAllowedPointer(const TouchPoint &down) = 0;
    /// Every event of the pointers the recognizer follows (others are ignored).
    virtual void handleEvent(const TouchPoint &event) = 0;
    void acceptGesture(int) override { }
    virtual void dispose() = 0;

protected:
    GestureArena &m_arena;
    Clock &m_clock;
};

/// What the recognizers built on a first tap and a second one share: the pointers they follow,
/// the first tap once released, and a lost pointer handed to their own rejection.
class TapSequenceRecognizer : public TouchRecognizer
{
    Q_OBJECT

public:
    using TouchRecognizer::TouchRecognizer;
    ~TapSequenceRecognizer() override;

    void rejectGesture(int pointer) override;

protected:
    /// Follows `down` in its arena.
    std::shared_ptr<TapTracker> follow(const TouchPoint &down);
    /// Lets go of `tracker`: it lost its arena, slid away or was cancelled.
    virtual void rejectTracker(const std::shared_ptr<TapTracker> &tracker) = 0;

    std::shared_ptr<TapTracker> m_firstTap;
    QHash<int, std::shared_ptr<TapTracker>> m_trackers;
};

class HoldTapMoveGestureRecognizer : public TapSequenceRecognizer
{
    Q_OBJECT

public:
    HoldTapMoveGestureRecognizer(GestureArena &arena, Clock &clock, QObject *parent = nullptr);
    ~HoldTapMoveGestureRecognizer() override;

    std::function<void(PointerKind kind, QPointF local)> onHoldDragStart;
    std::function<void(QPointF position, QPointF delta, QPointF local)> onHoldDragUpdate;
    std::function<void()> onHoldDragEnd;

    bool isPointerAllowed(const TouchPoint &down) const override;
    void addAllowedPointer(const TouchPoint &down) override;
    void handleEvent(const TouchPoint &event) override;
    void dispose() override { reset(); }

    bool started() const { return m_started; }

private:
    void trackTap(const TouchPoint &down);
    void registerFirstTap(const std::shared_ptr<TapTracker> &tracker);
    void registerSecondTap(const std::shared_ptr<TapTracker> &tracker);
    void resolve();
    void reject(const std::shared_ptr<TapTracker> &tracker, bool thenReset = true);
    void rejectTracker(const std::shared_ptr<TapTracker> &tracker) override { reject(tracker); }
    void reset();
    void stopTimers();

    bool m_started = false;
    Timer *m_firstTapUpTimer;
    Timer *m_secondTapDownTimer;
    std::shared_ptr<TapTracker> m_secondTap;
    std::optional<TouchPoint> m_lastDown;
};

class DoubleFinerTapGestureRecognizer : public TouchRecognizer
{
    Q_OBJECT

public:
    DoubleFinerTapGestureRecognizer(GestureArena &arena, Clock &clock, QObject *parent = nullptr);
    ~DoubleFinerTapGestureRecognizer() override;

    std::function<void(QPointF position, PointerKind kind, QPointF local)> onDoubleFinerTapDown;
    std::function<void(PointerKind kind)> onDoubleFinerTap;

    bool isPointerAllowed(const TouchPoint &down) const override;
    void addAllowedPointer(const TouchPoint &down) override;
    void handleEvent(const TouchPoint &event) override;
    void rejectGesture(int pointer) override;
    void dispose() override { reset(); }

private:
    void onWindowClosed();
    void reject(int pointer);
    void reset();

    bool m_windowOpen = false;
    std::optional<TouchPoint> m_firstDown;
    Timer *m_timer;
    QSet<int> m_released;
    QHash<int, std::shared_ptr<TapTracker>> m_trackers;
};

class CustomTouchGestureRecognizer : public TouchRecognizer
{
    Q_OBJECT

public:
    enum class GestureState { none, oneFingerPan, twoFingerScale, threeFingerVerticalDrag };
    Q_ENUM(GestureState)

    CustomTouchGestureRecognizer(GestureArena &arena, Clock &clock, QObject *parent = nullptr);
    ~CustomTouchGestureRecognizer() override;

    std::function<void(QPointF position, QPointF local)> onOneFingerPanStart;
    std::function<void(QPointF position, QPointF delta, QPointF local)> onOneFingerPanUpdate;
    std::function<void(QPointF velocity)> onOneFingerPanEnd;
    std::function<void()> onOneFingerPanCancel;
    std::function<void(QPointF focalPoint)> onTwoFingerScaleStart;
    /// The scale since the two fingers went down (1: unchanged).
    std::function<void(double scale)> onTwoFingerScaleUpdate;
    std::function<void()> onTwoFingerScaleEnd;
    std::function<void(QPointF position, QPointF delta, QPointF local)>
        onThreeFingerVerticalDragUpdate;

    bool isPointerAllowed(const TouchPoint &down) const override;
    void addAllowedPointer(const TouchPoint &down) override;
    void handleEvent(const TouchPoint &event) override;
    void acceptGesture(int pointer) override;
    void rejectGesture(int pointer) override;
    void dispose() override;

    GestureState state() const { return m_state; }

private:
    struct Finger {
        QPointF position;
        QPointF local;
    };
    /// The fingers' centre (window and region) and their mean distance from it.
    std::pair<Finger, double> focal() const;
    /// The fingers changed: their centre and spread start afresh, without a jump.
    void rebase();
    void onUpdate(int pointerCount, const Finger &focal, QPointF delta, double scale);
    void onEnd(QPointF velocity);
    void switchLater(GestureState state, QPointF focalPoint);
    void enter(GestureState state, QPointF focalPoint, QPointF local);

    GestureState m_state = GestureState::none;
    Timer *m_debounce;
    std::function<void()> m_pendingSwitch;
    QHash<int, Finger> m_fingers;
    QHash<int, GestureArena::Entry> m_entries;
    bool m_accepted = false;
    Finger m_lastFocal;
    Finger m_initialFocal;
    double m_initialSpan = 0;
    double m_scaleBase = 0;
    QPointF m_velocity;
    std::chrono::milliseconds m_lastMoveTime {0};
};
