// The connection-manager window's click guard, on the fake clock with the core's click time
// scripted.

#include <QSignalSpy>

#include "CmFixture.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using ClickGuard = CmFixture;

} // namespace

// The limit is strict: a remote click 121 ms before the local one lets the action run, one exactly
// 120 ms before drops it. A remote click later than the local one drops it as well, and so does an
// answer that is no number, while 0 counts as no remote click. Each case must end in one outcome,
// a run or a clickDropped signal, and not in both.
TEST_F(ClickGuard, AClickRunsOnlyWhenItComesMoreThan120MsAfterTheRemoteSidesLastClick)
{
    struct Case {
        const char *what;
        nlohmann::json coreAnswer; ///< the scripted answer of cm_get_click_time
        qint64 remoteBefore; ///< how long before the click the remote side clicked
        bool runs;
    };
    const Case cases[] = {
        {"long after the remote click", nullptr, 5000, true},
        {"121 ms after", nullptr, 121, true},
        {"exactly 120 ms after", nullptr, 120, false},
        {"within 120 ms", nullptr, 30, false},
        {"the remote click came later", nullptr, -40, false},
        {"never clicked remotely (0)", 0.0, 0, true},
        {"a time that is not a number", "soon", 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        control().reset();
        const qint64 clickedAt = clock().msecsSinceEpoch();
        // A null coreAnswer asks for a time worked out from the fake clock: remoteBefore 121 gives
        // clickedAt - 121, and -40 gives a time 40 ms after the click. Rows with their own answer
        // leave remoteBefore unused.
        const nlohmann::json answer = c.coreAnswer.is_null()
            ? nlohmann::json(double(clickedAt - c.remoteBefore))
            : c.coreAnswer;
        control().script("cm_get_click_time", {{"value", answer}});
        QSignalSpy dropped(&guard(), &CmClickGuard::clickDropped);
        int runs = 0;
        // The window's models keep timers on the same clock, so the guard's timer shows as a rise
        // above this count and not as a fixed number.
        const int armed = clock().pendingTimers();
        guard().check(7, [&runs] { ++runs; });
        // The guard arms its timer after the core has answered cm_check_click_time. Moving the
        // clock before that would leave the later timer a full wait away.
        ASSERT_TRUE(QTest::qWaitFor([&] { return clock().pendingTimers() > armed; }))
            << "the guard waits on the window's clock once the core took the click";
        EXPECT_EQ(control().lastArgs("cm_check_click_time")["connId"], 7);
        clock().advance(CmClickGuard::kWait - 1ms);
        EXPECT_TRUE(control().calls("cm_get_click_time").empty()) << "asked too early";
        clock().advance(1ms);
        // Waiting for either outcome lets a wrong one fail at the counts below instead of at a
        // timeout.
        ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0 || !dropped.isEmpty(); }));
        EXPECT_EQ(runs, c.runs ? 1 : 0);
        EXPECT_EQ(dropped.size(), c.runs ? 0 : 1);
    }
}

// The clicks are 60 ms apart on the fake clock. The first runs at 120 ms and the second at 180 ms,
// so each wait is measured from its own click.
TEST_F(ClickGuard, TwoClicksAreCheckedEachOnItsOwnAndAFailedCheckDropsTheClick)
{
    const qint64 first = clock().msecsSinceEpoch();
    // Both checks get this time. It lies 1000 ms before the first click and 1060 ms before the
    // second, far past the limit for both.
    control().script("cm_get_click_time", {{"value", double(first - 1000)}}, 2);
    QStringList ran;
    const int armed = clock().pendingTimers();
    guard().check(1, [&ran] { ran << u"first"_s; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock().pendingTimers() == armed + 1; }));
    clock().advance(60ms);
    guard().check(2, [&ran] { ran << u"second"_s; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock().pendingTimers() == armed + 2; }))
        << "the second click does not wait for the first";
    clock().advance(60ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() == 1; }));
    clock().advance(60ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() == 2; }));
    EXPECT_EQ(ran, (QStringList {u"first"_s, u"second"_s}));

    control().script("cm_check_click_time", {{"fail", {{"message", "gone"}}}});
    QSignalSpy dropped(&guard(), &CmClickGuard::clickDropped);
    bool ranThird = false;
    guard().check(3, [&ranThird] { ranThird = true; });
    // The clock is not moved here: the drop comes from the failed call itself, with no timed wait
    // before it.
    ASSERT_TRUE(dropped.wait());
    EXPECT_FALSE(ranThird);
}

// The one guard serves all three values, so it has to read the option at the time of the click and
// not once when it is built.
TEST_F(ClickGuard, WithRemoteChangesAllowedEveryActionRunsAtOnce)
{
    for (const char *value : {"Y", "N", ""}) {
        SCOPED_TRACE(value);
        setLocalOption(u"allow-remote-cm-modification"_s, QString::fromLatin1(value));
        control().reset();
        bool ran = false;
        const int armed = clock().pendingTimers();
        guard().check(4, [&ran] { ran = true; });
        // No event loop turn lies between check() and this line, so ran is true here only if the
        // action was called inside check(). "N" and the empty value both leave the check in force.
        EXPECT_EQ(ran, std::string_view(value) == "Y");
        EXPECT_EQ(guard().allowRemoteCmModification(), std::string_view(value) == "Y");
        if (!ran) { // let the pending check end before the next case
            ASSERT_TRUE(QTest::qWaitFor([&] { return clock().pendingTimers() > armed; }));
        }
        clock().advance(CmClickGuard::kWait);
        QTest::qWait(0);
    }
}
