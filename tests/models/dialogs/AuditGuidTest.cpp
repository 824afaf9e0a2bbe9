// The audit GUID query against a local HTTP server, its waits on the fake clock, its stop rules,
// and the address it asks.

#include <QUrlQuery>

#include "FakeAccountServer.h"
#include "LiveSession.h"
#include "LogCapture.h"
#include "models/dialogs/AuditGuidQuery.h"
#include "models/window/AppOptions.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Drives the audit GUID query by delivering peer info to a started session and letting it ask a
// local HTTP server. Progress is read from the log: the tests wait until an attempt has been
// logged, then move the fake clock to make the next one due. Real time passes only while the HTTP
// answer is on its way. The options and the audit address must be set before the peer info is
// delivered, since that event starts the query.
const nlohmann::json kPeerInfo = {{"name", "peer_info"}, {"platform", "Windows"},
    {"version", "1.4.0"}, {"displays", "[]"}, {"current_display", "0"}};

} // namespace

class AuditGuidTest : public LiveSession
{
protected:
    /// A started session whose core names `server` as its audit address, with notes allowed.
    void startAudited(const QString &base)
    {
        startSession();
        control().script("session_get_audit_server_sync", {{"value", base.toStdString()}}, 100);
        testcore::resultOf(context().options().setLocalOption(u"allow-ask-for-note"_s, u"Y"_s));
        testcore::resultOf(context().options().setLocalOption(u"access_token"_s, u"tok-1"_s));
        // Straight to the server: the ways themselves are the HTTP helper's tests.
        testcore::resultOf(context().options().setLocalOption(u"enable-ui-http-on-core"_s, u"N"_s));
    }

    /// Waits until attempt `count` was answered and handled (a retry is then due).
    void awaitAttempt(int count)
    {
        // Also ends when the query is over, because a final answer may log neither of the retry
        // lines. A failed assertion here leaves this helper but not the calling test.
        ASSERT_TRUE(QTest::qWaitFor([&] { return attemptsHandled() >= count || done(); }, 5000));
    }
    int attemptsHandled() const
    {
        // Both outcomes that lead to another attempt are counted: an answer without a GUID and an
        // error while asking. The fixture is new for each test, so the count starts at zero.
        return int(m_log.matching(u"No audit GUID yet"_s).size()
            + m_log.matching(u"Error querying audit GUID"_s).size());
    }
    bool done() const
    {
        // The query has ended once a line about the audit GUID tells of success, of giving up or
        // of stopping.
        return !m_log.matching(u"audit GUID"_s)
                    .filter(QRegularExpression(u"Successfully|Failed to|stopping"_s))
                    .isEmpty();
    }

    /// Audits ask with GET at one of these paths.
    void answer(const QList<FakeAccountServer::Answer> &answers)
    {
        // The tests use different paths, so the same answers are set on all three and a test need
        // not say which one it asks.
        for (const QByteArray path : {"/api/audit/conn/active", "/audit", "/a"})
            server.route("GET", path, answers);
    }

    FakeAccountServer server;
    LogCapture m_log;
};

TEST_F(AuditGuidTest, SixAttemptsWithGrowingWaitsWhileTheServerHasNoGuid)
{
    startAudited(server.url(u"/api/audit/conn/active"_s));
    answer({{200, "null"}});
    deliver(kPeerInfo);
    // The waits after attempts one to five. They add up to 9 s, which is why a 10 s advance
    // elsewhere is enough to bring out any retry still pending.
    const std::chrono::seconds waits[] = {1s, 1s, 2s, 2s, 3s};
    for (int attempt = 1; attempt <= 5; ++attempt) {
        SCOPED_TRACE(attempt);
        // The attempt must be handled before the clock moves, or its retry would not be scheduled
        // yet and the advance would be lost. After attempt 3, for example, 1999 ms leave the count
        // at 3 and one more millisecond makes attempt 4 due.
        awaitAttempt(attempt);
        // Just short of the wait, nothing is asked yet.
        clock().advance(waits[attempt - 1] - 1ms);
        QCoreApplication::processEvents();
        EXPECT_EQ(server.requests().size(), attempt);
        clock().advance(1ms);
    }
    // The fifth wait released the sixth request. No wait follows it, so the end is awaited without
    // moving the clock.
    ASSERT_TRUE(QTest::qWaitFor([&] { return done(); }, 5000));
    EXPECT_EQ(server.requests().size(), 6);
    EXPECT_EQ(m_log.matching(u"Failed to retrieve audit GUID after 6 attempts"_s).size(), 1);
    const FakeAccountServer::Request &first = server.requests().first();
    EXPECT_EQ(first.header("authorization"), "Bearer tok-1");
    EXPECT_EQ(first.header("content-type"), "application/json");
}

// One list of server answers, the number of requests it should take and the GUID the core should
// be given. An empty guid means that none is handed over.
struct StopCase {
    const char *what;
    QList<FakeAccountServer::Answer> answers;
    int requests;
    const char *guid;
};

// Joins the fixture with the parameter interface, so the helpers work unchanged in the
// parameterised test.
class AuditGuidStops : public AuditGuidTest, public ::testing::WithParamInterface<StopCase>
{
};

TEST_P(AuditGuidStops, AtTheFirstGuidOrTheFirstAnswerThatIsNot200)
{
    const StopCase &c = GetParam();
    startAudited(server.url(u"/audit"_s));
    answer(c.answers);
    deliver(kPeerInfo);
    for (int i = 1; i <= c.requests; ++i) {
        awaitAttempt(i);
        // Three seconds is the longest wait between attempts, so one advance makes the next
        // attempt due whichever it is.
        clock().advance(3s);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return done(); }, 5000));
    // Time for further attempts, to show that the query has really stopped. In the 401 case the
    // count must stay at 1.
    clock().advance(10s);
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requests().size(), c.requests);
    const nlohmann::json set = control().calls("session_set_audit_guid");
    // *c.guid is the first character, which is zero for an empty text. The size is asserted first
    // because set[0] is read below.
    ASSERT_EQ(set.size(), *c.guid ? 1u : 0u);
    if (*c.guid) {
        EXPECT_EQ(set[0]["args"]["guid"], c.guid);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, AuditGuidStops,
    ::testing::Values(StopCase {"a GUID at once", {{200, "\"g-1\""}}, 1, "g-1"},
        StopCase {"a GUID after an empty one", {{200, "\"\""}, {200, "\"g-2\""}}, 2, "g-2"},
        StopCase {"unauthorised", {{401, "denied"}}, 1, ""},
        StopCase {
            "a body that is no JSON is retried", {{200, "oops"}, {200, "\"g-3\""}}, 2, "g-3"}));

TEST_F(AuditGuidTest, AReplacedConnectionStopsTheQuery)
{
    startAudited(server.url(u"/audit"_s));
    answer({{200, "null"}});
    // The first two reads of the connection id give conn-a and the later ones conn-b, so the
    // change shows up after attempt 1, when its retry falls due. The query then stops without a
    // second request.
    control().script("session_get_conn_session_id", {{"value", "conn-a"}}, 2);
    control().script("session_get_conn_session_id", {{"value", "conn-b"}}, 10);
    deliver(kPeerInfo);
    awaitAttempt(1);
    clock().advance(1s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done(); }, 5000));
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(m_log.matching(u"connSessionId changed, stopping audit GUID query"_s).size(), 1);
}

// One reason not to ask at all. Cases differ in the address, the notes option or a GUID already
// held, and the other settings would allow the query.
struct SkipCase {
    const char *what;
    /// Empty: no audit address; "server": the local server.
    const char *base;
    bool notes;
    const char *cachedGuid;
};

class AuditGuidSkipped : public AuditGuidTest, public ::testing::WithParamInterface<SkipCase>
{
};

TEST_P(AuditGuidSkipped, WithoutNotesACachedGuidOrAnEncryptedAddress)
{
    const SkipCase &c = GetParam();
    // The parameters are built before any fixture exists, so they cannot hold the server's URL.
    // The word "server" stands in for it until the test runs.
    const QString base = QLatin1StringView(c.base) == "server"_L1 ? server.url(u"/a"_s)
                                                                  : QString::fromLatin1(c.base);
    startAudited(base);
    // Has to come after startAudited, which sets the option to Y.
    if (!c.notes)
        testcore::resultOf(context().options().setLocalOption(u"allow-ask-for-note"_s, u"N"_s));
    control().script("session_get_audit_guid", {{"value", c.cachedGuid}}, 10);
    deliver(kPeerInfo);
    clock().advance(10s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.requests().isEmpty());
    // An empty request list alone could also mean a request that failed on its way, so the log
    // must show that no query began.
    EXPECT_TRUE(m_log.matching(u"Querying audit GUID"_s).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, AuditGuidSkipped,
    ::testing::Values(SkipCase {"notes not allowed", "server", false, ""},
        SkipCase {"a GUID is already held", "server", true, "held"},
        SkipCase {"no audit address", "", true, ""},
        SkipCase {"plain http to another host", "http://audit.example.com/a", true, ""}));

TEST(AuditGuidUrl, EncodesEveryValueAndCountsTheConnectionKinds)
{
    // The id and session id hold characters that have a meaning in a URL. Unencoded, "12 3&x=1"
    // would split off an extra item x, and the # in "s/1?#" would cut off the rest of the query.
    const QUrl url = auditguid::requestUrl(
        u"https://api.example.com/api/audit/conn/active"_s, u"12 3&x=1"_s, u"s/1?#"_s, 1);
    ASSERT_TRUE(url.isValid());
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded),
        (QList<std::pair<QString, QString>> {
            {u"id"_s, u"12 3&x=1"_s}, {u"session_id"_s, u"s/1?#"_s}, {u"conn_type"_s, u"1"_s}}));
    EXPECT_EQ(url.path(), u"/api/audit/conn/active"_s);
    // Other schemes and plain text give an invalid URL instead of a request.
    for (const QString &bad : {u"ftp://example.com/a"_s, u"not a url"_s, u"file:///etc/passwd"_s})
        EXPECT_FALSE(auditguid::requestUrl(bad, u"1"_s, u"2"_s, 0).isValid()) << bad.toStdString();
    EXPECT_EQ(auditguid::auditConnType(nullptr), 0);
}
