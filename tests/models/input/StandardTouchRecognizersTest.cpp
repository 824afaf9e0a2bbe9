// The standard tap, double tap and long press in one arena, routed as the image's recognizer
// set routes them, on a fake clock: which of them tells a gesture, and when.

#include "models/input/StandardTouchRecognizers.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "FakeClock.h"
#include "models/input/GestureArena.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Three recognizers compete in one arena on one fake clock. Each callback adds a line to calls, so
// the tests check the order of what is told as well as its content.
class StandardTouch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tap.onTapDown = [this](PointerKind, QPointF at) { log(u"tap down"_s, at); };
        tap.onTapUp = [this](QPointF at) { log(u"tap up"_s, at); };
        tap.onTap = [this] { calls.append(u"tap"_s); };
        doubleTap.onDoubleTapDown = [this](PointerKind, QPointF at) { log(u"double down"_s, at); };
        doubleTap.onDoubleTap = [this] { calls.append(u"double tap"_s); };
        longPress.onLongPressDown = [this](PointerKind, QPointF at) { log(u"long down"_s, at); };
        longPress.onLongPress = [this] { calls.append(u"long press"_s); };
        longPress.onLongPressMoveUpdate = [this](QPointF at) { log(u"long move"_s, at); };
        longPress.onLongPressUp = [this] { calls.append(u"long up"_s); };
    }
    // Only x is noted, because the gestures keep y at 100.
    void log(const QString &what, QPointF at) { calls.append(u"%1 %2"_s.arg(what).arg(at.x())); }

public: // the cases' gestures drive it
    void feed(TouchPoint::Phase phase, int pointer, QPointF at)
    {
        TouchPoint point;
        point.phase = phase;
        point.pointer = pointer;
        // Both positions are the same, as if the image started at the origin.
        point.position = point.local = at;
        const QList<TouchRecognizer *> all {&tap, &doubleTap, &longPress};
        if (phase == TouchPoint::Phase::down) {
            // On a press each willing recognizer joins before any of them handles the event. The
            // arena is closed only after that, since closing ends the joining and a sole member
            // could win too early.
            for (TouchRecognizer *r : all) {
                if (r->isPointerAllowed(point))
                    r->addAllowedPointer(point);
            }
        }
        for (TouchRecognizer *r : all)
            r->handleEvent(point);
        if (phase == TouchPoint::Phase::down)
            arena.close(pointer);
        else
            arena.sweep(pointer);
    }
    void down(int pointer, double x) { feed(TouchPoint::Phase::down, pointer, {x, 100}); }
    void move(int pointer, double x) { feed(TouchPoint::Phase::move, pointer, {x, 100}); }
    void up(int pointer, double x) { feed(TouchPoint::Phase::up, pointer, {x, 100}); }

    // The clock and the arena are declared before the recognizers, which are built with them.
    // Members are destroyed in reverse order, so both also outlive the recognizers.
    FakeClock clock;
    GestureArena arena;
    TapRecognizer tap {arena, clock};
    DoubleTapRecognizer doubleTap {arena, clock};
    LongPressRecognizer longPress {arena, clock};
    QStringList calls;
};

TEST_F(StandardTouch, ASingleTapIsToldOnceNoSecondTapCame)
{
    down(1, 100);
    clock.advance(50ms);
    // The release is 4 pixels off, so the expected list can show that "tap down" tells the place
    // of the press and "tap up" that of the release.
    up(1, 104);
    EXPECT_EQ(calls, QStringList {u"long down 100"_s}) << "the double tap holds the arena";
    // Brings the clock to 100 ms after the press, when the tap tells its "tap down" although the
    // arena is still undecided.
    clock.advance(50ms);
    EXPECT_EQ(calls, (QStringList {u"long down 100"_s, u"tap down 100"_s}));
    // The double tap's window runs from the release: 50 + 249 = 299 ms have passed since then, one
    // short of its end.
    clock.advance(249ms);
    EXPECT_EQ(calls.size(), 2);
    clock.advance(1ms); // the double tap's 300 ms window closed
    EXPECT_EQ(
        calls, (QStringList {u"long down 100"_s, u"tap down 100"_s, u"tap up 104"_s, u"tap"_s}));
    EXPECT_FALSE(arena.isOpen(1));
}

TEST_F(StandardTouch, ADoubleTapIsToldInsteadOfTwoTaps)
{
    down(1, 100);
    clock.advance(50ms);
    up(1, 100);
    clock.advance(100ms);
    // The second touch has its own pointer number and so its own arena. It comes 100 ms after the
    // first release and 30 pixels away.
    down(2, 130); // near enough, within the window
    clock.advance(50ms);
    up(2, 130);
    // The second touch brings no "tap down", as it is lifted after 50 ms. The first stayed
    // undecided past 100 ms and had told its own by then.
    EXPECT_EQ(calls,
        (QStringList {u"long down 100"_s, u"tap down 100"_s, u"double down 130"_s,
            u"long down 130"_s, u"double tap"_s}));
    clock.advance(1s);
    EXPECT_EQ(calls.size(), 5) << "no tap follows";
    EXPECT_FALSE(arena.isOpen(1));
    EXPECT_FALSE(arena.isOpen(2));
}

TEST_F(StandardTouch, AHeldTouchIsALongPressThatMovesAndEnds)
{
    down(1, 100);
    // One millisecond short of the 500 ms a long press takes; up to here the touch could still
    // become a tap.
    clock.advance(499ms);
    EXPECT_EQ(calls, (QStringList {u"long down 100"_s, u"tap down 100"_s}));
    clock.advance(1ms);
    EXPECT_EQ(calls.last(), u"long press"_s);
    // 60 pixels would end an undecided touch, as the slide in the last test shows with 30.
    move(1, 160); // past the slop: the long press is decided, it follows
    up(1, 160);
    clock.advance(1s);
    EXPECT_EQ(calls,
        (QStringList {u"long down 100"_s, u"tap down 100"_s, u"long press"_s, u"long move 160"_s,
            u"long up"_s}));
}

TEST_F(StandardTouch, ASlideOrASecondFingerLeavesNoTapNorLongPress)
{
    struct Case {
        // Named in the failure messages, since both gestures run through the same checks.
        const char *name;
        std::function<void(StandardTouch &)> gesture;
    };
    const Case cases[] = {
        {"a slide past the slop",
            [](StandardTouch &t) {
                t.down(1, 100);
                t.clock.advance(20ms);
                t.move(1, 130);
                t.up(1, 130);
            }},
        {"a second finger",
            [](StandardTouch &t) {
                t.down(1, 100);
                t.clock.advance(20ms);
                t.down(2, 200);
                t.clock.advance(20ms);
                t.up(1, 100);
                t.up(2, 200);
            }},
    };
    for (const Case &c : cases) {
        calls.clear();
        c.gesture(*this);
        // Runs past the deadlines of the three recognizers, so a callback that is merely late
        // would be caught too.
        clock.advance(1s);
        for (const QString &call : std::as_const(calls)) {
            // "long down" may appear, because it is told at the press. The prefix "tap" also rules
            // out "tap down": both gestures are over within 40 ms, before the tap would tell it.
            EXPECT_FALSE(call.startsWith(u"tap"_s) || call.startsWith(u"double"_s)
                || call == u"long press"_s || call == u"long up"_s)
                << c.name << ": " << call.toStdString();
        }
        // The loser's arena must be settled as well; one left open would still hold the pointer
        // when the next case uses the same number.
        EXPECT_FALSE(arena.isOpen(1)) << c.name;
    }
}
