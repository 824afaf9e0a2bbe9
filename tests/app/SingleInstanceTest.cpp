// The single-instance facility of this machine, in one process: a hand-over from another thread,
// a socket left behind by a program that ended, and malformed hand-overs, which are outside input.

#include "platform/SingleInstance.h"

#include <future>
#include <gtest/gtest.h>
#include <thread>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "platform/DeepLinks.h"

using namespace Qt::StringLiterals;

namespace {

QByteArray framed(const QByteArray &payload)
{
    QByteArray message;
    QDataStream stream(&message, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::BigEndian);
    stream << quint32(payload.size());
    return message + payload;
}

} // namespace

class LocalSingleInstance : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_runtime.isValid());
        m_previous = qgetenv("XDG_RUNTIME_DIR");
        QFile::setPermissions(m_runtime.path(),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", m_previous); }

    QString socketPath() const
    {
        return QDir(m_runtime.path()).filePath(u"test-instance.socket"_s);
    }

    /// A later start on another thread, as a second process would run it.
    std::future<SingleInstance::Start> laterStart(const QStringList &arguments)
    {
        return std::async(std::launch::async, [arguments] {
            return SingleInstance::create(u"test"_s)->start(arguments, true, true);
        });
    }
    SingleInstance::Start waitFor(std::future<SingleInstance::Start> &start)
    {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return start.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            8000));
        return start.get();
    }

private:
    QTemporaryDir m_runtime;
    QByteArray m_previous;
};

TEST_F(LocalSingleInstance, ALaterStartHandsItsArgumentsToTheRunningOne)
{
    auto running = SingleInstance::create(u"test"_s);
    EXPECT_EQ(running->start({}, true, true), SingleInstance::Start::Running);
    QSignalSpy received(running.get(), &SingleInstance::argumentsReceived);

    auto later = laterStart({u"velthar://connect/123"_s});
    EXPECT_EQ(waitFor(later), SingleInstance::Start::HandedOver);
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.first().first().toStringList(), QStringList {u"velthar://connect/123"_s});

    auto bare = laterStart({});
    EXPECT_EQ(waitFor(bare), SingleInstance::Start::HandedOver);
    ASSERT_EQ(received.count(), 2);
    EXPECT_TRUE(received.last().first().toStringList().isEmpty());

    // A start that must not hand over leaves the running program in place.
    EXPECT_EQ(SingleInstance::create(u"test"_s)->start({u"--cm"_s}, false, true),
        SingleInstance::Start::Alone);
    EXPECT_EQ(SingleInstance::create(u"test"_s)->start({u"--cm"_s}, false, false),
        SingleInstance::Start::Alone);
}

TEST_F(LocalSingleInstance, ASocketLeftBehindIsTakenOver)
{
    QFile stale(socketPath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    auto running = SingleInstance::create(u"test"_s);
    EXPECT_EQ(running->start({}, true, true), SingleInstance::Start::Running);
}

TEST_F(LocalSingleInstance, MalformedHandOversAreDroppedAndTheProgramListensOn)
{
    auto running = SingleInstance::create(u"test"_s);
    ASSERT_EQ(running->start({}, true, true), SingleInstance::Start::Running);
    QSignalSpy received(running.get(), &SingleInstance::argumentsReceived);

    const QByteArray bad[] = {
        framed("not json"), framed(R"({"not":"a list"})"), framed(R"(["text", 5])"),
        QByteArray::fromHex("7fffffff") + "[]", // announces far more than a command line
    };
    for (const QByteArray &message : bad) {
        QLocalSocket client;
        client.connectToServer(socketPath());
        ASSERT_TRUE(client.waitForConnected(1000));
        client.write(message);
        client.flush();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return client.state() == QLocalSocket::UnconnectedState; }, 3000))
            << message.toHex().toStdString();
    }
    EXPECT_EQ(received.count(), 0);

    auto later = laterStart({u"--connect"_s, u"123"_s});
    EXPECT_EQ(waitFor(later), SingleInstance::Start::HandedOver);
    EXPECT_EQ(received.count(), 1);
}

TEST(DeepLinkDeliveries, WaitForTheListenerAndKeepTheirOrder)
{
    DeepLinks links(u"velthar"_s, {u"Velthar://connect/1"_s, u"--x"_s});
    EXPECT_EQ(links.initialLink(), u"Velthar://connect/1"_s)
        << "schemes are matched without regard to case";
    EXPECT_TRUE(DeepLinks(u"velthar"_s, {u"https://connect/1"_s}).initialLink().isEmpty());

    QStringList order;
    QObject::connect(&links, &DeepLinks::linkReceived, &links,
        [&order](const QString &link) { order.append(link); });
    QObject::connect(
        &links, &DeepLinks::argumentsReceived, &links, [&order](const QStringList &arguments) {
            order.append(u"args:"_s + arguments.join(u' '));
        });
    links.deliver({u"velthar://1"_s});
    links.deliver({u"--connect"_s, u"2"_s});
    EXPECT_TRUE(order.isEmpty()) << "nothing before the window listens";
    links.listen();
    links.deliver({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (QStringList {u"velthar://1"_s, u"args:--connect 2"_s, u"args:"_s}));
}
