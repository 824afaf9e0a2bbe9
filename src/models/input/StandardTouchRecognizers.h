/// The toolkit-standard touch recognizers of a session image, in the same GestureArena as the
/// custom ones (TouchRecognizers.h), so one recognition path decides every gesture: a tap, a
/// double tap (which holds the first tap's arena, so a single tap is told only once no second
/// one came), and a long press (500 ms). Each follows one primary pointer; another finger going
/// down before it decided gives it up. Timers run on the window's Clock. GUI thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QHash>

#include "models/input/TouchRecognizers.h"

namespace touchgestures {
/// A tap tells its down this long after the press when the arena has not decided by then.
inline constexpr std::chrono::milliseconds kPressTimeout {100};
inline constexpr std::chrono::milliseconds kLongPressTimeout {500};
} // namespace touchgestures

/// What a primary-pointer recognizer shares: the pointer it follows, its arena entry, and
/// giving up (leaving the arena) when the pointer slides away or another finger comes.
class PrimaryPointerRecognizer : public TouchRecognizer
{
    Q_OBJECT

public:
    using TouchRecognizer::TouchRecognizer;

    bool isPointerAllowed(const TouchPoint &down) const override;
    void rejectGesture(int pointer) override;
    void dispose() override { reset(); }

protected:
    /// Whether the recognizer has a handler at all (none: it never enters an arena).
    virtual bool wanted() const = 0;
    /// Starts following `down` in its arena.
    void follow(const TouchPoint &down);
    /// The event is not about the followed pointer: another finger's press gives up an
    /// undecided gesture. True when the event was not the followed pointer's.
    bool otherPointer(const TouchPoint &event, bool decided);
    bool slidAway(const TouchPoint &event) const;
    /// Leaves the arena and forgets the pointer.
    void giveUp();
    virtual void reset();

    std::optional<TouchPoint> m_down;
    GestureArena::Entry m_entry;
};

class TapRecognizer : public PrimaryPointerRecognizer
{
    Q_OBJECT

public:
    TapRecognizer(GestureArena &arena, Clock &clock, QObject *parent = nullptr);

    std::function<void(PointerKind kind, QPointF local)> onTapDown;
    std::function<void(QPointF local)> onTapUp;
    std::function<void()> onTap;

    void addAllowedPointer(const TouchPoint &down) override;
    void handleEvent(const TouchPoint &event) override;
    void acceptGesture(int pointer) override;

private:
    bool wanted() const override { return onTapDown || onTapUp || onTap; }
    void reset() override;
    void sendDown();
    void finish();

    Timer *m_deadline;
    std::optional<TouchPoint> m_up;
    bool m_won = false;
    bool m_sentDown = false;
};

class LongPressRecognizer : public PrimaryPointerRecognizer
{
    Q_OBJECT

public:
    LongPressRecognizer(GestureArena &arena, Clock &clock, QObject *parent = nullptr);

    std::function<void(PointerKind kind, QPointF local)> onLongPressDown;
    std::function<void()> onLongPress;
    std::function<void(QPointF local)> onLongPressMoveUpdate;
    std::function<void()> onLongPressUp;

    void addAllowedPointer(const TouchPoint &down) override;
    void handleEvent(const TouchPoint &event) override;

private:
    bool wanted() const override
    {
        return onLongPressDown || onLongPress || onLongPressMoveUpdate || onLongPressUp;
    }
    void reset() override;
    void onDeadline();

    Timer *m_deadline;
    bool m_accepted = false;
};

class DoubleTapRecognizer : public TapSequenceRecognizer
{
    Q_OBJECT

public:
    DoubleTapRecognizer(GestureArena &arena, Clock &clock, QObject *parent = nullptr);

    std::function<void(PointerKind kind, QPointF local)> onDoubleTapDown;
    std::function<void()> onDoubleTap;

    bool isPointerAllowed(const TouchPoint &down) const override;
    void addAllowedPointer(const TouchPoint &down) override;
    void handleEvent(const TouchPoint &event) override;
    void dispose() override { reset(); }

private:
    void registerFirstTap(const std::shared_ptr<TapTracker> &tracker);
    void registerSecondTap(const std::shared_ptr<TapTracker> &tracker);
    void rejectTracker(const std::shared_ptr<TapTracker> &tracker) override;
    void reset();

    Timer *m_window;
};
