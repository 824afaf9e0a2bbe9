// Calls between the windows of one process.

#include "app/WindowBus.h"

#include <gtest/gtest.h>

#include <QTest>

#include "common/Async.h"

using namespace Qt::StringLiterals;

namespace {

// Runs the event loop for up to two seconds, so queued deliveries on this thread can happen. A
// failed future counts as finished too.
template <class T> bool settled(const QFuture<T> &future)
{
    return QTest::qWaitFor([&] { return future.isFinished(); }, 2000);
}

} // namespace

TEST(WindowBus, CallsToAStartingWindowWaitAndAreAnsweredInOrder)
{
    WindowBus bus;
    WindowChannel caller(bus);
    caller.attach(0);
    WindowChannel starting(bus);
    starting.attach(1);

    auto first = caller.call(1, u"new_remote_desktop"_s, u"111"_s);
    auto second = caller.call(1, u"new_remote_desktop"_s, u"222"_s);
    // Gives queued deliveries a chance to run, so the unfinished future below shows a call held
    // for the missing handler and not one that had no time to arrive.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(first.isFinished()) << "the window has no handler yet: the call waits";

    QStringList opened;
    starting.setHandler(u"new_remote_desktop"_s, [&opened](const QJsonValue &argument) {
        opened.append(argument.toString());
        return answer(true);
    });
    // Must follow setHandler: a ready window refuses methods it has no handler for, so the two
    // waiting calls would risk failing.
    starting.setReady();
    ASSERT_TRUE(settled(first) && settled(second));
    EXPECT_EQ(opened, QStringList({u"111"_s, u"222"_s})) << "no session is lost, none reordered";
    EXPECT_TRUE(second.result().toBool());
}

TEST(WindowBus, AReadyWindowRefusesMethodsItDoesNotAnswer)
{
    WindowBus bus;
    WindowChannel caller(bus);
    caller.attach(0);
    WindowChannel ready(bus);
    ready.attach(1);
    ready.setReady();
    auto unknown = caller.call(1, u"no_such_method"_s);
    ASSERT_TRUE(settled(unknown));
    EXPECT_TRUE(async::errorOf(unknown));
    // No window is attached as 9, so the call fails at once instead of waiting as it does for an
    // attached window that is not ready.
    auto nowhere = caller.call(9, u"hide"_s);
    ASSERT_TRUE(settled(nowhere));
    EXPECT_TRUE(async::errorOf(nowhere));
}

TEST(WindowBus, ACallNeverReentersItsCaller)
{
    WindowBus bus;
    WindowChannel window(bus);
    window.attach(0);
    bool handled = false;
    window.setHandler(u"ping"_s, [&handled](const QJsonValue &) {
        handled = true;
        return answer();
    });
    window.setReady();
    // The window calls itself on one thread, so a handler run directly would already have set the
    // flag.
    auto pinged = window.call(0, u"ping"_s);
    EXPECT_FALSE(handled) << "the call is queued, not run inside call()";
    ASSERT_TRUE(settled(pinged));
    EXPECT_TRUE(handled);
}
