// The window's shared terminal connections: one per peer, counted, closed by the last release,
// with their log lines; one manager per window.

#include <QTest>

#include "LogCapture.h"
#include "TerminalWindowFixture.h"
#include "models/session/ConnType.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

// Checks the counting of shared connections from several sides at once. A tab takes a connection
// through connectTo() and gives it back through releaseConnection(); the manager's count, the
// window's registry, the calls that reach the core and the log have to tell the same story. Each
// test opens a window context first, because the manager belongs to one.
const QString kOtherPeer = u"987654321"_s;

// Returns the manager's log lines in order with their tag cut off, so that a test can compare the
// whole list and also notice a line too many.
QStringList managerLines(const LogCapture &log)
{
    QStringList lines = log.matching(u"[TerminalConnectionManager]"_s);
    for (QString &line : lines)
        line.remove(u"[TerminalConnectionManager] "_s);
    return lines;
}

} // namespace

class TerminalConnections : public TerminalWindowTest
{
protected:
    FFI &get(const QString &peer) { return connectTo(peer); }
    TerminalConnectionManager &manager() { return connections(); }
    void open() { openContext(); }
};

TEST_F(TerminalConnections, TabsOfOnePeerShareOneConnectionUntilTheLastLetsGo)
{
    open();
    LogCapture log;
    FFI &first = connectTo(kDemoPeer, u"secret"_s, true, true, u"token"_s, u"m"_s);
    // Given no password or token, unlike the first call. The existing session is reused, so the
    // values checked below are those of the first tab.
    FFI &second = get(kDemoPeer);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.connType(), ConnType::terminal);
    EXPECT_EQ(manager().getTerminalCount(kDemoPeer), 2);
    EXPECT_TRUE(manager().hasConnection(kDemoPeer));
    EXPECT_EQ(context().registry().find<FFI>(u"terminal_"_s + kDemoPeer), &first);
    EXPECT_EQ(control().calls("session_add_sync").size(), 1u) << "the second tab reuses it";
    const auto added = control().lastArgs("session_add_sync");
    EXPECT_EQ(added["isTerminal"], true);
    EXPECT_EQ(added["password"], "secret");
    EXPECT_EQ(added["isSharedPassword"], true);
    EXPECT_EQ(added["forceRelay"], true);
    EXPECT_EQ(added["connToken"], "token");
    EXPECT_EQ(added["loginMethod"], "m");

    // Copied out now, because the reference must not be used once the last release has dropped the
    // connection. Comparing ids also avoids relying on addresses, which a later object may reuse.
    const QUuid sessionId = first.sessionId();
    manager().releaseConnection(kDemoPeer);
    EXPECT_EQ(manager().getTerminalCount(kDemoPeer), 1);
    EXPECT_TRUE(manager().hasConnection(kDemoPeer));
    manager().releaseConnection(kDemoPeer);
    EXPECT_EQ(manager().getTerminalCount(kDemoPeer), 0);
    EXPECT_FALSE(manager().hasConnection(kDemoPeer));
    EXPECT_EQ(manager().getExistingConnection(kDemoPeer), nullptr);
    EXPECT_EQ(context().registry().find<FFI>(u"terminal_"_s + kDemoPeer), nullptr);
    // The close reaches the core with a delay, so the test waits for it, whereas the manager
    // forgets the connection at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return control().calls("session_close").size() == 1; }))
        << "the last release closes the session in the core";

    // A tab opened afterwards gets a new connection.
    FFI &third = get(kDemoPeer);
    EXPECT_NE(third.sessionId(), sessionId);
    EXPECT_EQ(manager().getTerminalCount(kDemoPeer), 1);

    const QString peer = kDemoPeer;
    // A release logs the count before it is lowered: the first one prints 2 and then the new count
    // 1, the second prints 1 and closes. The last line says one connection in total, not two, so
    // the closed one is no longer counted.
    EXPECT_EQ(managerLines(log),
        (QStringList {
            "Creating new terminal connection for peer "_L1 + peer,
            u"New connection created. Total connections: 1"_s,
            "Reusing existing connection for peer "_L1 + peer + ". Reference count: 2"_L1,
            "Releasing connection for peer "_L1 + peer + ". Current ref count: 2"_L1,
            u"Connection still in use. New ref count: 1"_s,
            "Releasing connection for peer "_L1 + peer + ". Current ref count: 1"_L1,
            "Closing connection for peer "_L1 + peer + " (last reference)"_L1,
            "Creating new terminal connection for peer "_L1 + peer,
            u"New connection created. Total connections: 1"_s,
        }));
}

TEST_F(TerminalConnections, EachPeerHasItsOwnConnection)
{
    open();
    LogCapture log;
    FFI &one = get(kDemoPeer);
    FFI &other = get(kOtherPeer);
    EXPECT_NE(&one, &other);
    EXPECT_NE(one.sessionId(), other.sessionId());
    // The total counts connections, that is peers, and not tabs.
    EXPECT_EQ(managerLines(log).last(), u"New connection created. Total connections: 2"_s);
    manager().releaseConnection(kDemoPeer);
    EXPECT_TRUE(manager().hasConnection(kOtherPeer));
}

TEST_F(TerminalConnections, AConnectionClosedElsewhereIsReplacedByTheNextTab)
{
    open();
    FFI &first = get(kDemoPeer);
    (void)first.close();
    // The two queries differ for a closed connection: hasConnection() already denies it while
    // getExistingConnection() still returns the object.
    EXPECT_FALSE(manager().hasConnection(kDemoPeer));
    EXPECT_EQ(manager().getExistingConnection(kDemoPeer), &first) << "kept until replaced";
    FFI &second = get(kDemoPeer);
    EXPECT_NE(&second, &first);
    // The replacement starts its own count. The closed connection's reference is not carried over,
    // which would have given 2.
    EXPECT_EQ(manager().getTerminalCount(kDemoPeer), 1);
}

TEST_F(TerminalConnections, ReleasingAnUnknownPeerOnlyLogs)
{
    open();
    LogCapture log;
    manager().releaseConnection(u"nobody"_s);
    // The count is reported as 0 and does not go below it, and no line about closing follows.
    EXPECT_EQ(managerLines(log),
        QStringList {u"Releasing connection for peer nobody. Current ref count: 0"_s});
}

TEST_F(TerminalConnections, EveryWindowHasItsOwnManager)
{
    ModelContext &one = openContext();
    ModelContext &two = openContext();
    // Asking twice for one window must give the same manager, or two tabs of that window could
    // open separate connections to one peer.
    EXPECT_EQ(&TerminalConnectionManager::of(one), &TerminalConnectionManager::of(one));
    EXPECT_NE(&TerminalConnectionManager::of(one), &TerminalConnectionManager::of(two));
}
