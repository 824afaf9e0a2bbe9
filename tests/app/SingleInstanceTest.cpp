// The single-instance facility of this machine, in one process: a hand-over from another thread,
// a socket left behind by a program that ended, and malformed hand-overs, which are outside input.
// A command line holds passwords: it goes only to a program of the same user, in a folder only
// that user writes, and is reported handed over only once that program confirmed it. Cases with
// another user need root (to chown, or to run a child as "nobody") and are skipped otherwise.

#include "platform/SingleInstance.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "platform/DeepLinks.h"

using namespace Qt::StringLiterals;

namespace {

constexpr uid_t kNobody = 65534;

QByteArray framed(const QByteArray &payload)
{
    QByteArray message;
    QDataStream stream(&message, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::BigEndian);
    stream << quint32(payload.size());
    return message + payload;
}

/// A program listening where a later start might look: it keeps every byte it is sent and, as
/// told, confirms or stays silent.
class Listener
{
public:
    Listener(const QString &path, bool confirms)
    {
        QLocalServer::removeServer(path);
        m_server.setSocketOptions(QLocalServer::WorldAccessOption);
        EXPECT_TRUE(m_server.listen(path)) << m_server.errorString().toStdString();
        QObject::connect(&m_server, &QLocalServer::newConnection, &m_server, [this, confirms] {
            while (QLocalSocket *connection = m_server.nextPendingConnection()) {
                QObject::connect(
                    connection, &QLocalSocket::readyRead, connection, [this, connection, confirms] {
                        m_received += connection->readAll();
                        if (confirms)
                            connection->write("1");
                    });
            }
        });
    }
    const QByteArray &received() const { return m_received; }

private:
    QLocalServer m_server;
    QByteArray m_received;
};

/// In a child process running as "nobody": connects to `path`, sends a hand-over, and exits 0
/// when the other end closed without confirming it. Only system calls after the fork.
pid_t handOverAsNobody(const QByteArray &path, const QByteArray &message)
{
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
        ::_exit(10);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(),
        std::min<std::size_t>(std::size_t(path.size()), sizeof address.sun_path - 1));
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        ::_exit(11);
    if (::send(fd, message.constData(), std::size_t(message.size()), MSG_NOSIGNAL)
        != message.size())
        ::_exit(0); // closed before it could even send: refused as well
    char answer = 0;
    ::_exit(::read(fd, &answer, 1) == 1 ? 12 : 0);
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
    QString runtimePath() const { return m_runtime.path(); }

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

TEST_F(LocalSingleInstance, ARuntimeFolderThatIsNotTheUsersOwnIsNeverReplacedByASharedOne)
{
    // No usable runtime folder: unset, and the per-user one in the temporary folder (where
    // another user could make it first) is taken by a link.
    QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    const QByteArray previousTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", shared.path().toLocal8Bit());
    qunsetenv("XDG_RUNTIME_DIR");
    const QString userName = QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
    ASSERT_TRUE(QFile::link(runtimePath(), QDir(shared.path()).filePath(u"runtime-"_s + userName)));
    // What another user would listen on under the shared folder's fixed name.
    Listener stranger(QDir(shared.path()).filePath(u"test-instance.socket"_s), true);

    auto later = laterStart({u"velthar://connect/123?password=hunter2"_s});
    EXPECT_EQ(waitFor(later), SingleInstance::Start::Alone) << "it runs on its own";
    EXPECT_EQ(stranger.received(), QByteArray()) << "the link never reached the other user";

    if (previousTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", previousTemp);
}

TEST_F(LocalSingleInstance, ASocketOfAnotherUserIsNeverHandedTheCommandLine)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the socket to another user";
    Listener stranger(socketPath(), true);
    ASSERT_EQ(::chown(QFile::encodeName(socketPath()).constData(), kNobody, kNobody), 0);

    auto later = laterStart({u"velthar://connect/123?password=hunter2"_s});
    EXPECT_EQ(waitFor(later), SingleInstance::Start::Alone);
    EXPECT_EQ(stranger.received(), QByteArray());
    EXPECT_TRUE(QFile::exists(socketPath())) << "another's socket is left as it is";
}

TEST_F(LocalSingleInstance, AHandOverFromAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a process as another user";
    auto running = SingleInstance::create(u"test"_s);
    ASSERT_EQ(running->start({}, true, true), SingleInstance::Start::Running);
    QSignalSpy received(running.get(), &SingleInstance::argumentsReceived);
    // Open the way for the other user, as a careless setup might.
    QFile::setPermissions(runtimePath(),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ExeOther);
    ASSERT_EQ(::chmod(QFile::encodeName(socketPath()).constData(), 0777), 0);

    const pid_t child
        = handOverAsNobody(QFile::encodeName(socketPath()), framed(R"(["velthar://connect/666"])"));
    int status = -1;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 8000));
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "connected, and closed without a confirmation";
    EXPECT_EQ(received.count(), 0);
}

TEST_F(LocalSingleInstance, AStartIsHandedOverOnlyOnceTheRunningProgramConfirmed)
{
    for (const bool confirms : {true, false}) {
        SCOPED_TRACE(confirms ? "confirms" : "stays silent");
        Listener running(socketPath(), confirms);
        auto later = std::async(std::launch::async, [] {
            return SingleInstance::create(u"test"_s, std::chrono::milliseconds(300))
                ->start({u"--connect"_s, u"123"_s}, true, true);
        });
        // A program that does not answer may hang: the start opens the link itself.
        EXPECT_EQ(waitFor(later),
            confirms ? SingleInstance::Start::HandedOver : SingleInstance::Start::Alone);
        EXPECT_TRUE(running.received().contains("--connect"));
    }
}
