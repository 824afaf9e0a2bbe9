// The host post function: any thread may post; each port delivers on its owner's thread in
// posting order, a turn at a time so that a flood leaves the window's other events their turn;
// unknown and closed ports refuse.

#include "binding/PortHub.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "CoreValues.h"
#include "binding/CorePort.h"

namespace {

// Posts integers to ports through the hub and checks which posts are taken and who receives them.
// postInt builds the list [0, value] in an arena that is gone when it returns, and handlers read
// the value back from index 1. Its result says whether the port took the message, not whether a
// handler ran: a CorePort's handler runs later, from the main thread's event loop, so those tests
// pump events with qWaitFor. Later tests open ports on the hub with CountingReceiver, whose
// receive runs inside the post call itself.
bool postInt(qint64 port, int64_t value)
{
    corevalues::Arena a;
    return PortHub::post(port, a.list({a.int32(0), a.int64(value)}));
}

} // namespace

TEST(PortHub, UnknownAndClosedPortsRefuse)
{
    EXPECT_FALSE(postInt(987654321, 1));
    CorePort port(
        CorePort::Mode::Stream, "test", [](const PortMessage &) {}, nullptr);
    EXPECT_TRUE(postInt(port.number(), 1));
    port.close();
    EXPECT_FALSE(postInt(port.number(), 2));
}

TEST(PortHub, AOneShotPortTakesOneMessageAndGoesAway)
{
    int delivered = 0;
    // On the heap because a one-shot port deletes itself after its message; a local one would be
    // destroyed twice. The guard turns null when that happens.
    auto *port = new CorePort(
        CorePort::Mode::OneShot, "test", [&](const PortMessage &) { ++delivered; }, nullptr);
    QPointer<CorePort> guard(port);
    const qint64 number = port->number();
    EXPECT_TRUE(postInt(number, 1));
    // Refused before any event was processed: it is the first post that uses the port up, not its
    // delivery.
    EXPECT_FALSE(postInt(number, 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }));
    EXPECT_EQ(delivered, 1);
}

// Thread t posts t * 2000 up to t * 2000 + 1999, so 4003 is message 3 of thread 2. Order is
// checked within each thread only, as the threads' posts interleave freely.
TEST(PortHub, MessagesFromManyThreadsArriveInPostingOrderOnTheOwnersThread)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2000;
    std::vector<std::vector<int64_t>> received(kThreads);
    int total = 0;
    bool wrongThread = false;
    CorePort port(
        CorePort::Mode::Stream, "test",
        [&](const PortMessage &message) {
            // The |= keeps a single wrong delivery on record to the end. The vectors and the total
            // need no lock as long as delivery stays on the main thread, which this line checks.
            wrongThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
            const int64_t value = *message.value.asList()->at(1).asInt();
            received[std::size_t(value / kPerThread)].push_back(value % kPerThread);
            ++total;
        },
        nullptr);

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                EXPECT_TRUE(postInt(port.number(), int64_t(t) * kPerThread + i));
        });
    }
    // The main thread is blocked in these joins, so the 8000 messages queue up and are delivered
    // only once qWaitFor runs the event loop.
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
    auto *port = new CorePort(
        CorePort::Mode::Stream, "test", [&](const PortMessage &) { ++delivered; }, nullptr);
    const qint64 number = port->number();
    EXPECT_TRUE(postInt(number, 1));
    // The delete comes before any event loop turn, so message 1 is still undelivered when its port
    // goes.
    delete port;
    EXPECT_FALSE(postInt(number, 2));
    QCoreApplication::sendPostedEvents(); // what was queued for the port, if anything
    EXPECT_EQ(delivered, 0);
}

// Posting succeeds although the reader does not know type 42; the failure shows only on the
// receiving side, as readError.
TEST(PortHub, AnUnreadableMessageStillReachesThePortAsAReadError)
{
    QString error;
    CorePort port(
        CorePort::Mode::Stream, "test",
        [&](const PortMessage &message) { error = message.readError; }, nullptr);
    corevalues::Arena a;
    EXPECT_TRUE(PortHub::post(port.number(), a.make(42)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !error.isEmpty(); }));
    EXPECT_EQ(error, QStringLiteral("Can't read invalid data type 42"));
}

namespace {

/// A receiver that counts what reaches it.
struct CountingReceiver : PortReceiver {
    // Atomic because receive runs on whichever thread posts, and the race test below posts from
    // three threads at once.
    std::atomic<int> received {0};
    std::atomic<int> discarded {0};
    void receive(const CoreValue *) override { ++received; }
    void discard() override { ++discarded; }
};

} // namespace

TEST(PortHub, ANumberThatOutlivedItsPortIsRefusedWhenTheSlotServesAnother)
{
    PortHub &hub = PortHub::instance();
    CountingReceiver first;
    CountingReceiver second;
    const qint64 old = hub.open(&first, PortHub::Kind::Stream);
    EXPECT_TRUE(hub.close(old));
    EXPECT_FALSE(hub.close(old)) << "closed once";
    // The freed slot is the first to serve again, under a new number.
    const qint64 now = hub.open(&second, PortHub::Kind::Stream);
    EXPECT_NE(now, old);
    EXPECT_FALSE(postInt(old, 1));
    EXPECT_TRUE(postInt(now, 1));
    EXPECT_EQ(first.received, 0);
    EXPECT_EQ(second.received, 1);
    EXPECT_FALSE(hub.close(old)) << "the old number cannot close the new port";
    // The receivers are locals and the hub outlives them, so the port is closed before they go.
    EXPECT_TRUE(hub.close(now));
    for (const qint64 bogus : {qint64(0), qint64(-1), qint64(1) << 62})
        EXPECT_FALSE(postInt(bogus, 1)) << bogus;
}

TEST(PortHub, ClosingAnOwnersPortsDiscardsTheirReceiversOnly)
{
    PortHub &hub = PortHub::instance();
    // Owners are told apart by address: both variables hold 0, yet they count as two owners.
    const int owner = 0;
    const int other = 0;
    CountingReceiver mine[3];
    CountingReceiver answered;
    CountingReceiver theirs;
    qint64 numbers[3];
    for (int i = 0; i < 3; ++i)
        numbers[i] = hub.open(&mine[i], PortHub::Kind::OneShot, &owner);
    const qint64 answeredNumber = hub.open(&answered, PortHub::Kind::OneShot, &owner);
    const qint64 theirNumber = hub.open(&theirs, PortHub::Kind::OneShot, &other);
    EXPECT_TRUE(postInt(answeredNumber, 1));

    hub.closeAllOf(&owner);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(mine[i].discarded, 1);
        EXPECT_FALSE(postInt(numbers[i], 1));
    }
    EXPECT_EQ(answered.discarded, 0) << "its message claimed it before";
    EXPECT_TRUE(postInt(theirNumber, 1));
    EXPECT_EQ(theirs.discarded, 0);
}

TEST(PortHub, AOneShotPortGoesEitherToItsMessageOrToItsCloseNeverBoth)
{
    // Posts from core threads race the owner closing the same ports.
    constexpr int kPorts = 20000;
    PortHub &hub = PortHub::instance();
    std::vector<CountingReceiver> receivers(kPorts);
    std::vector<qint64> numbers(kPorts);
    for (int i = 0; i < kPorts; ++i)
        numbers[std::size_t(i)] = hub.open(&receivers[std::size_t(i)], PortHub::Kind::OneShot);
    std::vector<std::atomic<int>> accepted(kPorts);
    std::vector<std::thread> posters;
    for (int t = 0; t < 3; ++t) {
        posters.emplace_back([&] {
            for (int i = 0; i < kPorts; ++i)
                accepted[std::size_t(i)] += postInt(numbers[std::size_t(i)], i) ? 1 : 0;
        });
    }
    int closed = 0;
    // Closing from the top while the posters climb from the bottom lets the two sides meet
    // partway, so that some ports go to a message and others to the close.
    for (int i = kPorts - 1; i >= 0; --i)
        closed += hub.close(numbers[std::size_t(i)]) ? 1 : 0;
    for (auto &poster : posters)
        poster.join();
    int delivered = 0;
    for (int i = 0; i < kPorts; ++i) {
        const auto index = std::size_t(i);
        ASSERT_LE(accepted[index], 1) << "a one-shot port took two messages";
        // receive has finished by the time post returns true, so after the joins both counts must
        // match.
        ASSERT_EQ(accepted[index].load(), receivers[index].received.load()) << i;
        delivered += accepted[index];
    }
    // For example 12000 delivered and 8000 closed. Both sides tried each port, so a sum below
    // 20000 means a port nobody got, and one above it a port claimed twice.
    EXPECT_EQ(delivered + closed, kPorts) << "every port was claimed exactly once";
}

// Twenty messages at 3 ms each take at least 60 ms. A delivery that drained them in one go would
// hold the timer's -1 back to index 20, which the upper bound below rejects.
TEST(PortHub, AFloodOfSlowMessagesLetsTheWindowsOtherEventsThroughInOrder)
{
    constexpr int kMessages = 20;
    QList<int64_t> order; // the messages, and -1 where the window's own event ran
    CorePort port(
        CorePort::Mode::Stream, "test",
        [&](const PortMessage &message) {
            order.append(*message.value.asList()->at(1).asInt());
            std::this_thread::sleep_for(std::chrono::milliseconds(3)); // a slow handler
        },
        nullptr);
    for (int i = 0; i < kMessages; ++i)
        ASSERT_TRUE(postInt(port.number(), i));
    // Posted before the window took the port's delivery: it must not wait for the whole flood.
    QTimer::singleShot(0, [&] { order.append(-1); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == kMessages + 1; }, 5000));
    const qsizetype window = order.indexOf(-1);
    EXPECT_GT(window, 0);
    EXPECT_LT(window, kMessages) << "the other event waited for every message";
    order.removeAt(window);
    for (int i = 0; i < kMessages; ++i)
        EXPECT_EQ(order[i], i);
}
