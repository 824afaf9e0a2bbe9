// The consent banner's state machine: when a blocked write shows it, replaces its request or is
// dropped, which kind of answer it asks for, and the busy mark around actions and closing.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "models/terminal/TerminalClipboardNoticeCoordinator.h"

using namespace Qt::StringLiterals;

namespace {

// Tests the coordinator alone, without a window or a clipboard. The caller passes a re-check, the
// option's value, a source and a text to recordBlocked(), which returns a request just when a new
// banner has to be opened. While a banner is visible, a later write replaces the held request
// instead. claimCurrentAction() and beginClose() set a busy mark that keeps further requests and
// claims out until releaseAction() or clear() lifts it.
const TerminalClipboardSource kTabOne {u"peer"_s, u"peer_1"_s, 1};
const TerminalClipboardSource kTabTwo {u"peer"_s, u"peer_2"_s, 2};

// The re-check that accepts whatever it is given, for tests about something other than the
// re-check.
bool anySource(const TerminalClipboardSource &)
{
    return true;
}

} // namespace

TEST(TerminalClipboardNotice, AFirstBlockedWriteShowsTheBanner)
{
    struct Case {
        const char *option;
        bool shown;
        bool canPersist;
    };
    const Case cases[] = {
        {"", true, true}, // unset: the answer is stored
        {"Y", true, false}, // the platform refused: a one-time copy
        {"N", false, false}, // refused once, never asked again
        {"no", false, false}, // anything else refuses too
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.option);
        // Each row needs a fresh coordinator: with a banner already visible, recordBlocked() would
        // return nothing and keep the earlier kind of answer.
        TerminalClipboardNoticeCoordinator coordinator;
        const auto request = coordinator.recordBlocked(
            anySource, QString::fromLatin1(c.option), kTabOne, u"text"_s);
        EXPECT_EQ(request.has_value(), c.shown);
        EXPECT_EQ(coordinator.isVisible(), c.shown);
        if (request) {
            EXPECT_EQ(request->source, kTabOne);
            EXPECT_EQ(request->payload, u"text"_s);
            EXPECT_EQ(request->canPersist, c.canPersist);
            EXPECT_TRUE(coordinator.canAct());
        }
    }
}

TEST(TerminalClipboardNotice, TheRecheckDecidesFirst)
{
    TerminalClipboardNoticeCoordinator coordinator;
    EXPECT_FALSE(coordinator.recordBlocked(
        [](const TerminalClipboardSource &) { return false; }, QString(), kTabOne, u"t"_s));
    EXPECT_FALSE(coordinator.isVisible());
    // An empty re-check counts as a refusal, although the unset option alone would have shown the
    // banner.
    EXPECT_FALSE(coordinator.recordBlocked({}, QString(), kTabOne, u"t"_s));
}

TEST(TerminalClipboardNotice, ALaterWriteReplacesTheShownRequestButNotARunningAction)
{
    TerminalClipboardNoticeCoordinator coordinator;
    QSignalSpy changed(&coordinator, &TerminalClipboardNoticeCoordinator::changed);
    ASSERT_TRUE(coordinator.recordBlocked(anySource, QString(), kTabOne, u"first"_s));

    // An empty result does not mean the write was ignored; the lines below show that its text and
    // source were taken over. The option is Y here, which alone would ask for a one-time copy.
    EXPECT_FALSE(coordinator.recordBlocked(anySource, u"Y"_s, kTabTwo, u"second"_s))
        << "one banner at a time";
    EXPECT_EQ(coordinator.current()->payload, u"second"_s);
    EXPECT_EQ(coordinator.current()->source, kTabTwo);
    EXPECT_TRUE(coordinator.current()->canPersist) << "the shown banner keeps its kind";
    // One signal for showing the banner and one for replacing its request.
    EXPECT_EQ(changed.size(), 2);
    // Ownership moves with the replacement, so the first tab can no longer find the banner as its
    // own.
    EXPECT_FALSE(coordinator.currentForSource(kTabOne));
    EXPECT_TRUE(coordinator.currentForSource(kTabTwo));

    const auto claimed = coordinator.claimCurrentAction();
    ASSERT_TRUE(claimed);
    EXPECT_EQ(claimed->payload, u"second"_s);
    EXPECT_FALSE(coordinator.canAct());
    EXPECT_FALSE(coordinator.claimCurrentAction()) << "a second click does nothing";
    // Returns nothing just like the replacement above, so it takes current() to tell a dropped
    // write from one taken over.
    EXPECT_FALSE(coordinator.recordBlocked(anySource, QString(), kTabOne, u"third"_s));
    EXPECT_EQ(coordinator.current()->payload, u"second"_s) << "dropped while busy";

    coordinator.releaseAction();
    EXPECT_TRUE(coordinator.canAct());
}

TEST(TerminalClipboardNotice, ClosingMarksItBusyUntilCleared)
{
    TerminalClipboardNoticeCoordinator coordinator;
    EXPECT_FALSE(coordinator.beginClose()) << "nothing shown";
    EXPECT_FALSE(coordinator.claimCurrentAction());
    ASSERT_TRUE(coordinator.recordBlocked(anySource, QString(), kTabOne, u"t"_s));
    EXPECT_TRUE(coordinator.beginClose());
    EXPECT_TRUE(coordinator.isBusy());
    EXPECT_FALSE(coordinator.claimCurrentAction());

    // Created after beginClose(), so the spy hears nothing but what clear() and the later release
    // emit.
    QSignalSpy changed(&coordinator, &TerminalClipboardNoticeCoordinator::changed);
    coordinator.clear();
    EXPECT_FALSE(coordinator.isVisible());
    EXPECT_FALSE(coordinator.isBusy());
    EXPECT_FALSE(coordinator.current());
    EXPECT_TRUE(changed.isEmpty());
    // An action may finish after its banner was cleared; its release must then stay silent.
    coordinator.releaseAction();
    EXPECT_TRUE(changed.isEmpty()) << "nothing to release";

    // Shown anew after it closed, with the kind its option asks for.
    const auto again = coordinator.recordBlocked(anySource, u"Y"_s, kTabOne, u"t"_s);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->canPersist);
}
