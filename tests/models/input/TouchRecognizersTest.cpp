// The touch recognizers on a fake clock: the hold drag, the two-finger tap, the finger-count
// gesture with its debounce and linger, and the arena rules they follow. A recording member
// stands in for the toolkit's own tap recognizer in the same arena.

#include "models/input/TouchRecognizers.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "FakeClock.h"
#include "models/input/GestureArena.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// A recognizer that only sits in the arena, like the toolkit's tap recognizer.
struct Bystander : GestureArenaMember {
    // Verdicts are kept in the order they arrive, so comparing the whole list also catches a
    // second verdict for the same pointer.
    QStringList outcomes;
    void acceptGesture(int pointer) override { outcomes.append(u"won %1"_s.arg(pointer)); }
    void rejectGesture(int pointer) override { outcomes.append(u"lost %1"_s.arg(pointer)); }
};

} // namespace

// Holds what a recognizer and its test share: the clock, the arena, the bystander and the recorded
// calls. The derived fixtures build their recognizer from the arena and clock, which exist before
// it and are destroyed after it.
class TouchFixture : public ::testing::Test
{
protected:
    /// Routes one pointer event as the region does: offered at its press, then handed to the
    /// recognizer, the arena closed at the press and swept at the release.
    void feed(TouchRecognizer &recognizer, TouchPoint::Phase phase, int pointer, QPointF at,
        bool withBystander = true)
    {
        TouchPoint point;
        point.phase = phase;
        point.pointer = pointer;
        point.position = at;
        point.local = at;
        // Must be read before the position is stored below. A pointer not seen before falls back
        // to `at`, so its first delta is zero; a press at x 120 followed by a move to 145 gives
        // 25.
        point.delta = at - m_last.value(pointer, at);
        m_last.insert(pointer, at);
        if (phase == TouchPoint::Phase::down) {
            // A refused pointer is not added, but its events still reach handleEvent below and the
            // bystander still joins the arena for it.
            if (recognizer.isPointerAllowed(point))
                recognizer.addAllowedPointer(point);
            // Joins after the recognizer has had its turn. The order matters because a sweep gives
            // the pointer to the member that entered first.
            if (withBystander)
                arena.add(pointer, bystander);
        }
        // Runs before the arena is closed or swept, so the recognizer can still claim, hold or
        // give up the pointer on this very event.
        recognizer.handleEvent(point);
        if (phase == TouchPoint::Phase::down)
            arena.close(pointer);
        else if (phase == TouchPoint::Phase::up)
            arena.sweep(pointer);
    }
    void down(TouchRecognizer &r, int pointer, QPointF at)
    {
        feed(r, TouchPoint::Phase::down, pointer, at);
    }
    void move(TouchRecognizer &r, int pointer, QPointF at)
    {
        feed(r, TouchPoint::Phase::move, pointer, at);
    }
    void up(TouchRecognizer &r, int pointer)
    {
        // A release happens where the pointer was last seen, so its delta is zero.
        feed(r, TouchPoint::Phase::up, pointer, m_last.value(pointer));
    }

    FakeClock clock;
    GestureArena arena;
    Bystander bystander;
    QStringList calls;
    // Entries outlive the release. A pointer number pressed again elsewhere would get a delta from
    // its old position unless the map is cleared first.
    QHash<int, QPointF> m_last;
};

class HoldDrag : public TouchFixture
{
protected:
    void SetUp() override
    {
        // Writes down the local position handed to the callback. The tests expect 0,0 wherever the
        // second touch went down.
        r.onHoldDragStart = [this](PointerKind, QPointF local) {
            calls.append(u"start %1,%2"_s.arg(local.x()).arg(local.y()));
        };
        // Records x alone, which is enough because the second touches here move horizontally.
        r.onHoldDragUpdate = [this](QPointF position, QPointF delta, QPointF) {
            calls.append(u"update %1 by %2"_s.arg(position.x()).arg(delta.x()));
        };
        r.onHoldDragEnd = [this] { calls.append(u"end"_s); };
    }
    /// A first tap at (100, 100), released after 60 ms.
    void firstTap(QPointF at = QPointF(100, 100))
    {
        down(r, 1, at);
        // With 60 ms between press and release, a second touch straight after the release is
        // already past the 40 ms minimum, which counts from the first press.
        clock.advance(60ms);
        up(r, 1);
    }

    HoldTapMoveGestureRecognizer r {arena, clock};
};

TEST_F(HoldDrag, HoldingTheSecondTouchStartsADragThatMovesAndEnds)
{
    firstTap();
    clock.advance(100ms);
    down(r, 2, QPointF(150, 100)); // 50 px away, within the 300 ms
    // Stops one millisecond short of the hold time, so the next step pins the limit at exactly 300
    // ms from the second press.
    clock.advance(299ms);
    EXPECT_TRUE(calls.isEmpty());
    clock.advance(1ms);
    EXPECT_EQ(calls, QStringList {u"start 0,0"_s}) << "300 ms after the second touch";
    EXPECT_EQ(bystander.outcomes, QStringList {u"lost 2"_s}) << "the drag won the second touch";

    move(r, 2, QPointF(160, 100));
    EXPECT_EQ(calls.size(), 1) << "10 px is within the slop";
    // The reported delta is 180 - 160 = 20, the distance from the previous event. The 10 px held
    // back by the slop are not added to it.
    move(r, 2, QPointF(180, 100));
    up(r, 2);
    EXPECT_EQ(calls, (QStringList {u"start 0,0"_s, u"update 180 by 20"_s, u"end"_s}));
    EXPECT_FALSE(r.started());
}

// The 25 px move comes 100 ms into the hold, well before the 300 ms. Start and first update both
// come out of that single event, and the update carries the full 25 px.
TEST_F(HoldDrag, ASecondTouchThatMovesStartsTheDragAtOnce)
{
    firstTap();
    down(r, 2, QPointF(120, 100));
    clock.advance(100ms);
    move(r, 2, QPointF(145, 100));
    EXPECT_EQ(calls, (QStringList {u"start 0,0"_s, u"update 145 by 25"_s}));
}

TEST_F(HoldDrag, TapsTooFarTooSoonOrTooLateStartNothing)
{
    // Too far: ignored, the first tap stays.
    firstTap();
    // 150 px from the first tap, where 50 px was still accepted. The 400 ms wait outlasts the hold
    // time, so a wrongly accepted touch would show up as a start.
    down(r, 2, QPointF(250, 100));
    clock.advance(400ms);
    EXPECT_TRUE(calls.isEmpty());

    // Too late: the first tap is forgotten after 300 ms.
    firstTap();
    clock.advance(301ms);
    down(r, 3, QPointF(100, 100));
    up(r, 3);
    clock.advance(400ms);
    EXPECT_TRUE(calls.isEmpty()) << "the late touch is a new first tap";

    // Too soon: a touch within 40 ms of the first one's press starts over as a first tap.
    clock.advance(400ms);
    // Pointer 5 goes down 10 + 10 = 20 ms after this press, below the 40 ms minimum. It is then
    // held for 400 ms, which would start a drag if it counted as a second touch.
    down(r, 4, QPointF(100, 100));
    clock.advance(10ms);
    up(r, 4);
    clock.advance(10ms);
    down(r, 5, QPointF(100, 100));
    clock.advance(400ms);
    EXPECT_TRUE(calls.isEmpty());
    up(r, 5);
    clock.advance(100ms);
    // This press comes 500 ms after pointer 5 went down but 100 ms after it was lifted, so the 300
    // ms in which a first tap is remembered cannot run from its press.
    down(r, 6, QPointF(110, 100));
    clock.advance(300ms);
    EXPECT_EQ(calls, QStringList {u"start 0,0"_s}) << "the restarted tap served as the first";
}

TEST_F(HoldDrag, AFirstTouchMaySlideAnyDistanceAndAReleaseBeforeTheStartStartsNothing)
{
    down(r, 1, QPointF(100, 100));
    // The slide ends 180 px from where the second touch will land, but its press was 20 px away.
    // The distance between the taps is therefore measured from press to press.
    move(r, 1, QPointF(300, 100));
    up(r, 1);
    clock.advance(50ms);
    down(r, 2, QPointF(120, 100)); // near where the first touch went down
    clock.advance(100ms);
    // Lifting after 100 ms, before the hold has started a drag, still reports an end. A handler of
    // onHoldDragEnd must cope with an end that had no start.
    up(r, 2);
    EXPECT_EQ(calls, QStringList {u"end"_s});
    clock.advance(1s);
    EXPECT_EQ(calls, QStringList {u"end"_s}) << "no drag starts after its end";
}

TEST_F(HoldDrag, LosingThePointerResetsIt)
{
    firstTap();
    down(r, 2, QPointF(100, 100));
    // Calls the recognizer directly, as the arena does when another member wins. The second that
    // follows would let a hold timer fire if the loss had not stopped it.
    r.rejectGesture(2);
    clock.advance(1s);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_FALSE(r.isPointerAllowed([] {
        TouchPoint secondary;
        secondary.buttons = 2;
        return secondary;
    }()))
        << "only the primary button starts it";
}

class TwoFingerTap : public TouchFixture
{
protected:
    void SetUp() override
    {
        // Called for the second finger and for each later one, but not for the first: three
        // fingers at 100, 200 and 300 record 200 and 300.
        r.onDoubleFinerTapDown = [this](QPointF position, PointerKind, QPointF) {
            calls.append(u"down at %1"_s.arg(position.x()));
        };
        r.onDoubleFinerTap = [this](PointerKind) { calls.append(u"tap"_s); };
    }

    DoubleFinerTapGestureRecognizer r {arena, clock};
};

// One recognizer serves every row, so a row also fails when the one before it left fingers or a
// timer behind.
TEST_F(TwoFingerTap, CountsTheFingersReleasedWithinTheWindow)
{
    const struct {
        const char *name;
        int fingers;
        double slide; // of the last finger
        QStringList expected;
    } rows[] = {
        {"two fingers", 2, 0, {u"down at 200"_s, u"tap"_s}},
        {"two fingers, one sliding 18 px", 2, 18, {u"down at 200"_s, u"tap"_s}},
        {"a finger sliding 20 px drops out", 2, 20, {u"down at 200"_s}},
        {"three fingers", 3, 0, {u"down at 200"_s, u"down at 300"_s}},
        {"one finger", 1, 0, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        calls.clear();
        bystander.outcomes.clear();
        for (int finger = 0; finger < row.fingers; ++finger)
            down(r, finger, QPointF(100 + 100 * finger, 100));
        const int last = row.fingers - 1;
        // The last finger alone slides. At 18 px it still counts, and at 20 px it drops out and
        // leaves one finger, too few for a tap.
        if (row.slide > 0)
            move(r, last, QPointF(100 + 100 * last + row.slide, 100));
        clock.advance(100ms);
        for (int finger = 0; finger < row.fingers; ++finger)
            up(r, finger);
        // Fails when the tap is already recorded and the list is as long as expected. For two
        // fingers the list holds just the down at this point, so 1 < 2 passes.
        EXPECT_TRUE(calls.size() < row.expected.size() || !calls.contains(u"tap"_s))
            << "nothing before the window closes";
        clock.advance(200ms);
        EXPECT_EQ(calls, row.expected);
        // Whoever lost, the toolkit's recognizer gets every pointer the tap did not take.
        if (!row.expected.contains(u"tap"_s)) {
            // A failed tap must hand back each finger separately: three fingers have to give the
            // bystander three wins.
            EXPECT_EQ(bystander.outcomes.filter(u"won"_s).size(), row.fingers)
                << bystander.outcomes.join(u", "_s).toStdString();
        }
        // The next row uses the same pointer numbers again, and an old position would turn into a
        // false delta at its press.
        m_last.clear();
    }
}

class FingerCount : public TouchFixture
{
protected:
    void SetUp() override
    {
        // These callbacks record their names without positions or scale values, so the tests below
        // check the kind, number and order of calls.
        r.onOneFingerPanStart = [this](QPointF, QPointF) { calls.append(u"pan start"_s); };
        r.onOneFingerPanUpdate = [this](QPointF, QPointF, QPointF) { calls.append(u"pan"_s); };
        r.onOneFingerPanEnd = [this](QPointF) { calls.append(u"pan end"_s); };
        r.onOneFingerPanCancel = [this] { calls.append(u"pan cancel"_s); };
        r.onTwoFingerScaleStart = [this](QPointF) { calls.append(u"scale start"_s); };
        r.onTwoFingerScaleUpdate = [this](double) { calls.append(u"scale"_s); };
        r.onTwoFingerScaleEnd = [this] { calls.append(u"scale end"_s); };
        r.onThreeFingerVerticalDragUpdate
            = [this](QPointF, QPointF, QPointF) { calls.append(u"three"_s); };
    }
    /// Every finger down moves by `dy`.
    void moveAll(const QList<int> &fingers, double dy)
    {
        // Sends one move event per finger, so two fingers give two callbacks. A finger must have
        // been pressed before, since an unknown one would start from (0, 0).
        for (int finger : fingers)
            move(r, finger, m_last.value(finger) + QPointF(0, dy));
    }

    CustomTouchGestureRecognizer r {arena, clock};
};

TEST_F(FingerCount, OneFingerPansAndASecondSwitchesToScaleAtOnce)
{
    down(r, 1, QPointF(100, 100));
    move(r, 1, QPointF(100, 120));
    EXPECT_TRUE(calls.isEmpty()) << "within the pan slop";
    // Now 50 px from the press, past the slop. This event gives both the start and the first
    // update, and the next move adds the second update.
    move(r, 1, QPointF(100, 150));
    move(r, 1, QPointF(100, 160));
    EXPECT_EQ(calls, (QStringList {u"pan start"_s, u"pan"_s, u"pan"_s}));
    EXPECT_EQ(bystander.outcomes, QStringList {u"lost 1"_s});

    calls.clear();
    down(r, 2, QPointF(200, 160));
    // The first move with two fingers down both opens the scale and updates it. The pan it
    // replaces gets neither an end nor a cancel.
    move(r, 2, QPointF(220, 160));
    EXPECT_EQ(calls, (QStringList {u"scale start"_s, u"scale"_s})) << "no pan end";
    EXPECT_EQ(r.state(), CustomTouchGestureRecognizer::GestureState::twoFingerScale);

    calls.clear();
    up(r, 2);
    moveAll({1}, 10);
    clock.advance(100ms);
    moveAll({1}, 10);
    EXPECT_EQ(calls, (QStringList {u"scale"_s, u"scale"_s}))
        << "until 200 ms of quiet the lifted finger still counts as a pinch";
    // No touch event is fed here, so the clock alone brings the state back to one finger and
    // reports the new pan start.
    clock.advance(200ms);
    EXPECT_EQ(r.state(), CustomTouchGestureRecognizer::GestureState::oneFingerPan);
    EXPECT_EQ(calls.last(), u"pan start"_s);
}

TEST_F(FingerCount, ThreeFingersDragAtOnceAndGoBackToScaleOnlyAfterQuiet)
{
    for (int finger : {1, 2, 3})
        down(r, finger, QPointF(100 * finger, 100));
    moveAll({1, 2, 3}, 40);
    EXPECT_EQ(r.state(), CustomTouchGestureRecognizer::GestureState::threeFingerVerticalDrag);
    EXPECT_TRUE(calls.contains(u"three"_s));
    EXPECT_FALSE(calls.contains(u"scale start"_s)) << "a start of none goes straight to three";

    calls.clear();
    // Two fingers remain, yet their two moves still count as three-finger drags until the linger
    // of exactly 200 ms has passed.
    up(r, 3);
    moveAll({1, 2}, 5);
    clock.advance(199ms);
    EXPECT_EQ(calls, (QStringList {u"three"_s, u"three"_s}));
    clock.advance(1ms);
    EXPECT_EQ(calls.last(), u"scale start"_s);
    moveAll({1}, 5);
    EXPECT_EQ(calls.last(), u"scale"_s);
}

TEST_F(FingerCount, ATouchRightAfterAPanContinuesItAndLaterOnesStartAfresh)
{
    down(r, 1, QPointF(100, 100));
    move(r, 1, QPointF(100, 200));
    up(r, 1);
    EXPECT_EQ(calls, (QStringList {u"pan start"_s, u"pan"_s, u"pan end"_s}));

    calls.clear();
    clock.advance(150ms);
    // The handler has already been told of a pan end, but this touch brings updates without a new
    // start. Code that sets itself up at the start must survive that.
    down(r, 2, QPointF(100, 100));
    move(r, 2, QPointF(100, 200));
    up(r, 2);
    EXPECT_EQ(calls, (QStringList {u"pan"_s, u"pan end"_s})) << "within 200 ms: the same pan";

    calls.clear();
    clock.advance(200ms);
    EXPECT_EQ(r.state(), CustomTouchGestureRecognizer::GestureState::none);
    down(r, 3, QPointF(100, 100));
    move(r, 3, QPointF(100, 200));
    EXPECT_EQ(calls, (QStringList {u"pan start"_s, u"pan"_s}));

    calls.clear();
    // Losing the pointer in mid-pan reports a cancel instead of an end and returns to none at
    // once, without the 200 ms linger.
    r.rejectGesture(3);
    EXPECT_EQ(calls, QStringList {u"pan cancel"_s});
    EXPECT_EQ(r.state(), CustomTouchGestureRecognizer::GestureState::none);
}

TEST(GestureArenaTest, HoldsDelayTheSweepAndTheLastMemberWins)
{
    GestureArena arena;
    Bystander first;
    Bystander second;
    arena.add(1, first);
    arena.add(1, second);
    arena.close(1);
    // Closing an arena with two members decides nothing yet. The hold makes the sweep below wait,
    // and the release then carries it out in favor of the member that joined first.
    arena.hold(1);
    arena.sweep(1);
    EXPECT_TRUE(first.outcomes.isEmpty()) << "held open";
    arena.release(1);
    EXPECT_EQ(first.outcomes, QStringList {u"won 1"_s});
    EXPECT_EQ(second.outcomes, QStringList {u"lost 1"_s});

    const GestureArena::Entry leaving = arena.add(2, first);
    arena.add(2, second);
    arena.close(2);
    // Giving up leaves a single member in a closed arena, which wins at once without a sweep.
    leaving.resolve(false);
    EXPECT_EQ(second.outcomes.last(), u"won 2"_s) << "the last one left";
    leaving.resolve(true);
    EXPECT_EQ(first.outcomes.last(), u"lost 2"_s) << "a decided arena stays decided";
}
