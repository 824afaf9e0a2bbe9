// The host post function: any thread may post; each port delivers on its owner's thread in
// posting order; unknown and closed ports refuse.

#include "CoreValues.h"

#include "binding/CorePort.h"
#include "binding/PortHub.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <thread>
#include <vector>

namespace {

bool postInt(qint64 port, int64_t value)
{
    corevalues::Arena a;
    return PortHub::post(port, a.list({a.int32(0), a.int64(value)}));
}

} // namespace

TEST(PortHub, UnknownAndClosedPortsRefuse)
{
    EXPECT_FALSE(postInt(987654321, 1));
    CorePort port(CorePort::Mode::Stream, "test", [](const PortMessage &) {}, nullptr);
    EXPECT_TRUE(postInt(port.number(), 1));
    port.close();
    EXPECT_FALSE(postInt(port.number(), 2));
}

TEST(PortHub, AOneShotPortTakesOneMessageAndGoesAway)
{
    int delivered = 0;
    auto *port = new CorePort(CorePort::Mode::OneShot, "test",
                              [&](const PortMessage &) { ++delivered; }, nullptr);
    QPointer<CorePort> guard(port);
    const qint64 number = port->number();
    EXPECT_TRUE(postInt(number, 1));
    EXPECT_FALSE(postInt(number, 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }));
    EXPECT_EQ(delivered, 1);
}

TEST(PortHub, MessagesFromManyThreadsArriveInPostingOrderOnTheOwnersThread)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2000;
    std::vector<std::vector<int64_t>> received(kThreads);
    int total = 0;
    bool wrongThread = false;
    CorePort port(CorePort::Mode::Stream, "test", [&](const PortMessage &message) {
        wrongThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
        const int64_t value = *message.value.asList()->at(1).asInt();
        received[std::size_t(value / kPerThread)].push_back(value % kPerThread);
        ++total;
    }, nullptr);

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                EXPECT_TRUE(postInt(port.number(), int64_t(t) * kPerThread + i));
        });
    }
    for (auto &thread : threads)
        thread.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return total == kThreads * kPerThread; }, 10000));
    EXPECT_FALSE(wrongThread);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(received[std::size_t(t)].size(), std::size_t(kPerThread));
        for (int i = 0; i < kPerThread; ++i)
            ASSERT_EQ(received[std::size_t(t)][std::size_t(i)], i) << "thread " << t;
    }
}

TEST(PortHub, ADeletedPortRefusesAndDropsWhatWasQueued)
{
    int delivered = 0;
    auto *port = new CorePort(CorePort::Mode::Stream, "test",
                              [&](const PortMessage &) { ++delivered; }, nullptr);
    const qint64 number = port->number();
    EXPECT_TRUE(postInt(number, 1));
    delete port;
    EXPECT_FALSE(postInt(number, 2));
    QTest::qWait(20);
    EXPECT_EQ(delivered, 0);
}

TEST(PortHub, AnUnreadableMessageStillReachesThePortAsAReadError)
{
    QString error;
    CorePort port(CorePort::Mode::Stream, "test",
                  [&](const PortMessage &message) { error = message.readError; }, nullptr);
    corevalues::Arena a;
    EXPECT_TRUE(PortHub::post(port.number(), a.make(42)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !error.isEmpty(); }));
    EXPECT_EQ(error, QStringLiteral("Can't read invalid data type 42"));
}
