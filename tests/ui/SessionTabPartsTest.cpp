// The pieces of a remote-desktop or camera window's tabs that need no window: the fingerprint
// tooltip, the context menu's entries, and the loop that closes a window whose last tab went.

#include <gtest/gtest.h>

#include "FakeClock.h"
#include "ui/windows/FingerprintTooltip.h"
#include "ui/windows/SessionTabMenu.h"
#include "ui/windows/WindowClosingLoop.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Tests pure functions first: fingerprintLines() and securityTooltip() are compared with exact
// text, and tabMenuEntries() with the exact list of entries for a set of facts. The closing loop
// is then driven by a fake clock, with callbacks that read and count fields of the fixture. A test
// moves time on and changes those fields between ticks, so it needs no window and no real waiting.
TEST(FingerprintTooltip, BreaksLongFingerprintsKeepingEveryCharacter)
{
    const QString alphabet = u"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"_s;
    // The lengths sit on and around multiples of 40, where a line break that is one character off
    // would show.
    for (int length : {1, 39, 40, 41, 80, 81, 130}) {
        SCOPED_TRACE(length);
        QString fingerprint;
        // The alphabet has 62 characters and is repeated, so neighbouring characters always differ
        // and a swapped or doubled one is noticed.
        for (int i = 0; i < length; ++i)
            fingerprint.append(alphabet.at(i % alphabet.size()));
        const QString shown = fingerprintLines(fingerprint);
        EXPECT_EQ(QString(shown).remove(u'\n'), fingerprint) << "no character is dropped";
        for (const QString &line : shown.split(u'\n'))
            EXPECT_LE(line.size(), kFingerprintLineLength);
        // The break count is rounded so that a full last line gets no trailing break. With lines
        // of 40, 40 characters give 39 / 40 = 0 breaks, 41 give 1 and 81 give 2.
        EXPECT_EQ(shown.count(u'\n'), (length - 1) / kFingerprintLineLength);
    }
    EXPECT_EQ(fingerprintLines({}), u"N/A"_s);
    EXPECT_EQ(securityTooltip(u"Encrypted"_s, u"Fingerprint"_s, u"ab"_s),
        u"Encrypted\nFingerprint:\nab"_s);
}

TEST(SessionTabMenu, OffersWhatThePeerAndTheSessionAllow)
{
    using E = TabMenuEntry;
    // These three entries end the menu in each case below, even for a camera or a view-only
    // session.
    const QList<E> tail {E::divider, E::copyFingerprint, E::close};
    struct Case {
        const char *name;
        // After the platform the rows give, in order, the keyboard permission, view only, SAS
        // support and whether the toolbar is hidden. The last has three states: false offers
        // hideToolbar, true offers showToolbar, and leaving it out offers neither.
        TabMenuFacts facts;
        QList<E> entries;
    };
    const QList<Case> cases {
        {"one tab, Windows without SAS", {WindowType::RemoteDesktop, 1, u"Windows"_s},
            QList<E> {E::insertLock} + tail},
        {"two tabs, Linux", {WindowType::RemoteDesktop, 2, u"Linux"_s},
            QList<E> {E::moveToNewWindow, E::insertLock, E::insertCtrlAltDel} + tail},
        {"Windows with SAS", {WindowType::RemoteDesktop, 1, u"Windows"_s, true, false, true},
            QList<E> {E::insertLock, E::insertCtrlAltDel} + tail},
        {"view only", {WindowType::RemoteDesktop, 1, u"Linux"_s, true, true}, tail},
        {"no keyboard", {WindowType::RemoteDesktop, 1, u"Linux"_s, false}, tail},
        {"camera, two tabs", {WindowType::ViewCamera, 2, u"Linux"_s},
            QList<E> {E::moveToNewWindow} + tail},
        {"camera, one tab", {WindowType::ViewCamera, 1, u"Windows"_s, true, false, true}, tail},
        {"toolbar shown", {WindowType::RemoteDesktop, 2, u"Linux"_s, true, false, false, false},
            QList<E> {E::hideToolbar, E::moveToNewWindow, E::insertLock, E::insertCtrlAltDel}
                + tail},
        {"toolbar hidden, view only",
            {WindowType::RemoteDesktop, 1, u"Linux"_s, true, true, false, true},
            QList<E> {E::showToolbar} + tail},
        {"camera, toolbar hidden",
            {WindowType::ViewCamera, 2, u"Linux"_s, true, false, false, true},
            QList<E> {E::showToolbar, E::moveToNewWindow} + tail},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tabMenuEntries(c.facts), c.entries);
    }
}

class ClosingLoop : public ::testing::Test
{
protected:
    // The callbacks read the fields each time the loop calls them, so a test steers a running loop
    // just by assigning hasTabs or hidden.
    WindowClosingLoop loop {
        clock, {[this] { return hasTabs; }, [this] { return hidden; }, [this] { ++requests; }}};
    FakeClock clock;
    bool hasTabs = false;
    bool hidden = false;
    int requests = 0;
};

TEST_F(ClosingLoop, AsksUntilTheWindowIsHidden)
{
    loop.start();
    EXPECT_EQ(requests, 1) << "the first request goes at once";
    clock.advance(100ms);
    clock.advance(100ms);
    EXPECT_EQ(requests, 3);
    // The loop notices this only at its next tick, where it stops instead of asking a fourth time.
    hidden = true;
    clock.advance(100ms);
    EXPECT_EQ(requests, 3);
    EXPECT_FALSE(loop.isRunning());
}

TEST_F(ClosingLoop, GivesUpAfterTwentyTriesAndStopsForANewTab)
{
    loop.start();
    // Far longer than twenty tries at 100 ms apart need, so the count shows the limit and not the
    // end of the time.
    clock.advance(5s);
    EXPECT_EQ(requests, WindowClosingLoop::kMaxTries);
    EXPECT_FALSE(loop.isRunning());

    requests = 0;
    // A loop that gave up can be started again. There is no tab yet, so the first request still
    // goes out; the flag set next is seen at the following tick.
    loop.start();
    hasTabs = true;
    clock.advance(1s);
    EXPECT_EQ(requests, 1) << "a tab that arrived ends the loop; the window stays";
}
