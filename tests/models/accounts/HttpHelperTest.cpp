// The HTTP helper against the local account server, both ways: what goes on the wire, which
// way a request takes, what comes back, the core way's polling on the window clock and its
// failures, the time-outs, and one request per address at a time.

#include <nlohmann/json.hpp>

#include "AccountTest.h"
#include "QuorvaneMainOps.h"
#include "binding/PlatformFFI.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// The headers a caller chose, and the body's length: what both ways must send alike. The
/// transport's own (host, connection, accept, user agent, languages, encodings) differ by
/// client and say nothing about the request.
FakeAccountServer::HeaderList callerHeaders(const FakeAccountServer::Request &request)
{
    // Names are compared in lower case, as header names have no fixed case. The length is left out
    // of this list on purpose of the comparison: it stays among the chosen headers.
    static const QByteArrayList kTransport
        = {"host", "connection", "accept", "user-agent", "accept-language", "accept-encoding"};
    FakeAccountServer::HeaderList chosen;
    for (const auto &[name, value] : request.headers) {
        if (!kTransport.contains(name.toLower()))
            chosen.append({name.toLower(), value});
    }
    // The two ways may send their headers in different orders; sorted, they compare equal to the
    // expected lists, which are written in sorted order.
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

// The text the core returns as the status of a finished request. The keys keep this order, which
// matters where a failure text quotes the whole envelope. Headers default to an empty object
// because an envelope without them is refused.
QString envelope(int status, const std::string &body,
    const nlohmann::ordered_json &headers = nlohmann::ordered_json::object())
{
    return QString::fromStdString(nlohmann::ordered_json {{"status_code", status},
        {"headers", headers},
        {"body", body}}.dump());
}

} // namespace

// Tests either talk to the real local server or script the core's answers. Scripted ones never
// reach the address they name, so they can use one where nothing needs to listen.
class HttpHelperTest : public AccountTest
{
protected:
    /// The core answers every status read with `answers` in turn, without a real request.
    void scriptCore(const QList<nlohmann::json> &answers)
    {
        // The start of a request returns null; its outcome is read only through the status calls
        // scripted below.
        control().script("main_http_request", {{"value", nullptr}});
        for (const nlohmann::json &answer : answers)
            control().script("main_get_http_status", {{"value", answer}});
    }
    // Counts the polls made so far, which lets a test tell that a request is under way or that the
    // clock brought on another read.
    size_t statusReads() { return control().calls("main_get_http_status").size(); }
};

TEST_F(HttpHelperTest, BothWaysPutTheSameRequestOnTheWireWithTheHeaderRule)
{
    server.route("GET", "/wire", {FakeAccountServer::Answer(200, "{}")});
    for (const QByteArray method : {"POST", "PUT", "DELETE"})
        server.route(method, "/wire", {FakeAccountServer::Answer(200, "{}")});
    const HttpHeaders bearer {{u"Authorization"_s, u"Bearer t-1"_s}};
    struct Case {
        const char *what;
        HttpMethod method;
        std::optional<HttpHeaders> headers;
        std::optional<QString> body;
        QByteArray sentMethod;
        FakeAccountServer::HeaderList expected; ///< besides the body's length
    };
    // The rule the rows pin down: a JSON content type is added only when the caller passes no
    // headers at all, even for a GET. Lengths count UTF-8 bytes: "ünï" is 2 + 1 + 2 = 5. A POST
    // without a body still sends a length of 0, a DELETE without one sends none.
    const Case cases[] = {
        {"GET, no headers", HttpMethod::get, std::nullopt, std::nullopt, "GET",
            {{"content-type", "application/json"}}},
        {"GET, own headers", HttpMethod::get, bearer, std::nullopt, "GET",
            {{"authorization", "Bearer t-1"}}},
        {"POST, no headers", HttpMethod::post, std::nullopt, uR"({"id":"1","uuid":"u"})"_s, "POST",
            {{"content-length", "21"}, {"content-type", "application/json"}}},
        {"POST, own headers: no Content-Type added", HttpMethod::post, bearer, u"x=1"_s, "POST",
            {{"authorization", "Bearer t-1"}, {"content-length", "3"}}},
        {"POST without a body", HttpMethod::post, bearer, std::nullopt, "POST",
            {{"authorization", "Bearer t-1"}, {"content-length", "0"}}},
        {"PUT", HttpMethod::put, std::nullopt, u"ünï"_s, "PUT",
            {{"content-length", "5"}, {"content-type", "application/json"}}},
        {"DELETE without a body", HttpMethod::delete_, bearer, std::nullopt, "DELETE",
            {{"authorization", "Bearer t-1"}}},
    };
    const QUrl url(server.url(u"/wire?current=2&pageSize=100&name=a%20b"_s));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QList<FakeAccountServer::Request> seen;
        for (const QString &onCore : {u"N"_s, u"Y"_s}) {
            setHttpOnCore(onCore);
            // With the log emptied before each way, the count of one below also shows that nothing
            // was sent twice.
            server.clearLog();
            const HttpResponse response
                = resultOf(http().sendRequest(url, c.method, c.headers, c.body));
            EXPECT_EQ(response.statusCode, 200);
            ASSERT_EQ(server.requests().size(), 1);
            seen.append(server.requests().first());
        }
        for (const FakeAccountServer::Request &request : seen) {
            EXPECT_EQ(request.method, c.sentMethod);
            EXPECT_EQ(request.path, "/wire");
            // The query must arrive as written; a decoded "%20" would change it.
            EXPECT_EQ(request.query, "current=2&pageSize=100&name=a%20b");
            EXPECT_EQ(request.body, c.body.value_or(QString()).toUtf8());
            EXPECT_EQ(callerHeaders(request), c.expected);
        }
    }
    // The log of core calls is not cleared between cases, so the total is the seven cases, with
    // the direct passes adding none.
    EXPECT_EQ(control().calls("main_http_request").size(), std::size(cases))
        << "each case went through the core once";
}

TEST_F(HttpHelperTest, TheWayFollowsTheOptionAndTheCoresProxy)
{
    server.route("GET", "/way", {FakeAccountServer::Answer(200, "ok")});
    struct Case {
        const char *option;
        bool proxy;
        bool throughCore;
        bool proxyAsked;
    };
    // Only "N" lets a request go directly, and only then is the proxy asked about. With a proxy
    // set, even "N" goes through the core.
    const Case cases[] = {
        {"", false, true, false},
        {"Y", false, true, false},
        {"Y", true, true, false},
        {"N", false, false, true},
        {"N", true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("option '") + c.option + "', proxy " + (c.proxy ? "on" : "off"));
        // The counts below are for one case, so the calls of the case before must go.
        control().request({{"cmd", "clearCalls"}});
        setHttpOnCore(QString::fromLatin1(c.option));
        testcore::resultOf(window().platformFFI().mainOps().mainSetOption(
            u"proxy-url"_s, c.proxy ? u"http://127.0.0.1:9"_s : QString()));
        const QFuture<HttpResponse> answer = http().get(QUrl(server.url(u"/way"_s)));
        // settle() and not resultOf(), which would rethrow: through the proxy the request may
        // fail, and only the way it took is checked.
        settle(answer);
        EXPECT_EQ(control().calls("main_http_request").size(), c.throughCore ? 1u : 0u);
        EXPECT_EQ(control().calls("main_get_proxy_status").size(), c.proxyAsked ? 1u : 0u);
    }
}

TEST_F(HttpHelperTest, EveryStatusIsAnAnswerWithItsHeadersAndBody)
{
    FakeAccountServer::Answer refused(401, R"({"error":"Invalid token"})");
    refused.headers = {{"X-Request-Id", "r-7"}};
    server.route("POST", "/api/currentUser", {refused});
    // An HTTP error status is a normal result here, so resultOf() must not throw for the 401 in
    // either way.
    for (const QString &onCore : {u"N"_s, u""_s}) {
        SCOPED_TRACE(onCore.toStdString());
        setHttpOnCore(onCore);
        const HttpResponse response
            = resultOf(http().post(QUrl(server.url(u"/api/currentUser"_s))));
        EXPECT_EQ(response.statusCode, 401);
        EXPECT_EQ(response.text(), uR"({"error":"Invalid token"})"_s);
        EXPECT_EQ(response.headers.value(u"x-request-id"_s), u"r-7"_s) << "names in lower case";
        EXPECT_EQ(response.headers.value(u"content-type"_s), u"application/json"_s);
        // Only the direct way hears the status line.
        EXPECT_EQ(response.reasonPhrase,
            onCore == u"N"_s ? std::optional<QString>(u"Unauthorized"_s) : std::nullopt);
    }
}

TEST_F(HttpHelperTest, TheCoreIsAskedEvery100MsOnTheWindowClockUntilTheAnswerIsThere)
{
    // A blank answer means that the request is still running, so the envelope arrives with the
    // fourth read.
    scriptCore(
        {" ", " ", " ", envelope(200, "done", {{"Content-Type", "text/plain"}}).toStdString()});
    const QFuture<HttpResponse> answer = http().get(QUrl(u"http://127.0.0.1:9/api/x"_s));
    // The first read happens without the clock moving, so the loop starts at the second. Three
    // rounds of 100 ms bring the count to four.
    for (size_t reads = 2; reads <= 4; ++reads) {
        // The next read is due once the last answer (" ") came in.
        ASSERT_TRUE(QTest::qWaitFor([&] { return clock().pendingTimers() == 1; }));
        clock().advance(99ms);
        // Real time for a read that came too early to reach the core; without it the check would
        // pass before the read was logged.
        QTest::qWait(20);
        EXPECT_EQ(statusReads(), reads - 1) << "asked again before 100 ms passed";
        clock().advance(1ms);
        ASSERT_TRUE(QTest::qWaitFor([&] { return statusReads() == reads; }));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.isFinished(); }));
    EXPECT_EQ(answer.result().text(), u"done"_s);
    EXPECT_EQ(clock().pendingTimers(), 0) << "no poll after the answer";
    // The core gets the method in lower case, the headers as one JSON text and a missing body as
    // null, not as an empty text.
    const nlohmann::json started = control().lastArgs("main_http_request");
    EXPECT_EQ(started["method"], "get");
    EXPECT_EQ(started["header"], R"({"Content-Type":"application/json"})");
    EXPECT_EQ(started["body"], nullptr);
}

TEST_F(HttpHelperTest, TheCoresFailuresGiveTheirOwnTexts)
{
    struct Case {
        const char *what;
        nlohmann::json status;
        QString error;
    };
    // A null status is a failed request; any other text that is no valid envelope is quoted after
    // the parse message. The quote keeps the envelope as it came, except that the value of an
    // access token is replaced by "***".
    const Case cases[] = {
        {"no status", nullptr, u"The HTTP request failed"_s},
        {"an empty answer", "", u"Failed to parse response.\n"_s},
        {"no JSON", "<html>", u"Failed to parse response.\n<html>"_s},
        {"a status as text", envelope(200, "x").replace(u"200"_s, u"\"200\""_s).toStdString(),
            u"Failed to parse response.\n{\"status_code\":\"200\",\"headers\":{},\"body\":\"x\"}"_s},
        {"no headers", R"({"status_code":200,"body":"x"})",
            u"Failed to parse response.\n{\"status_code\":200,\"body\":\"x\"}"_s},
        {"a header that is no text", R"({"status_code":200,"headers":{"A":1},"body":"x"})",
            u"Failed to parse response.\n{\"status_code\":200,\"headers\":{\"A\":1},\"body\":\"x\"}"_s},
        {"a secret in it", R"({"status_code":200,"body":{"access_token":"tok-9"}})",
            u"Failed to parse response.\n{\"status_code\":200,\"body\":{\"access_token\":\"***\"}}"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        scriptCore({c.status});
        EXPECT_EQ(failureOf(http().get(QUrl(u"http://127.0.0.1:9/api/x"_s))), c.error);
    }
}

TEST_F(HttpHelperTest, AnEnvelopesBodyIsEncodedByItsCharset)
{
    // The envelope carries text, so the bytes are made again from it. In ISO-8859-1 the "ü" is the
    // single byte FC, which gives 6 bytes; without a charset it is UTF-8 with two bytes, which
    // gives 7.
    scriptCore({envelope(200, "Zürich", {{"Content-Type", "text/plain; charset=ISO-8859-1"}})
                    .toStdString()});
    EXPECT_EQ(resultOf(http().get(QUrl(u"http://127.0.0.1:9/x"_s))).body, QByteArray("Z\xfcrich"));
    scriptCore({envelope(200, "Zürich").toStdString()});
    EXPECT_EQ(resultOf(http().get(QUrl(u"http://127.0.0.1:9/x"_s))).body, QByteArray("Zürich"));
}

TEST_F(HttpHelperTest, ADirectRequestWithoutAnAnswerFailsAfter30Seconds)
{
    setHttpOnCore(u"N"_s);
    server.route("POST", "/api/logout", {FakeAccountServer::Answer::silence()});
    const QFuture<HttpResponse> answer = http().post(QUrl(server.url(u"/api/logout"_s)));
    // The request must be on its way before the clock jumps, or the time-out might not be armed
    // yet.
    awaitRequests(1);
    // 29999 ms must leave it waiting and 1 ms more makes the full 30 s.
    clock().advance(29999ms);
    QTest::qWait(50);
    EXPECT_FALSE(answer.isFinished());
    clock().advance(1ms);
    EXPECT_EQ(failureOf(answer), u"The request timed out after 30 s"_s);
}

TEST_F(HttpHelperTest, ARequestTheCoreNeverEndsFailsAfterItsTimeOutAndAMargin)
{
    server.route("GET", "/api/peers", {FakeAccountServer::Answer::silence()});
    const QFuture<HttpResponse> answer = http().get(QUrl(server.url(u"/api/peers"_s)));
    awaitRequests(1);
    // 100 ms short of the 35 s limit; failureOf() then moves the clock on in poll intervals until
    // the limit is passed.
    clock().advance(34900ms);
    QTest::qWait(50);
    EXPECT_FALSE(answer.isFinished()) << "the core's own time-out has not passed by its margin";
    EXPECT_EQ(failureOf(answer), u"The HTTP request through the core did not end within 35 s"_s);
}

TEST_F(HttpHelperTest, RequestsToOneAddressRunOneAfterTheOtherSoAnswersCannotSwap)
{
    // The first is answered only after the second started: read by address alone, the
    // second's next poll would take the first's answer.
    server.route("PUT", "/api/ab/peer/update/g", [](const FakeAccountServer::Request &r) {
        // The body is echoed, so an answer given to the wrong caller would show in its text.
        FakeAccountServer::Answer answer(200, "answer to " + r.body);
        answer.delay = r.body == "first" ? 250ms : r.body == "slow" ? 2000ms : 0ms;
        return answer;
    });
    const QUrl url(server.url(u"/api/ab/peer/update/g"_s));
    const QFuture<HttpResponse> first = http().put(url, u"first"_s);
    // The first request has been started and polled once, so it holds the address when the second
    // is made.
    ASSERT_TRUE(QTest::qWaitFor([&] { return statusReads() >= 1; }));
    clock().advance(50ms);
    const QFuture<HttpResponse> second = http().put(url, u"second"_s);
    QTest::qWait(50);
    // One start call shows that the second is held back before it reaches the core, not merely
    // answered later.
    EXPECT_EQ(control().calls("main_http_request").size(), 1u) << "the second waits its turn";
    // Waiting moves the clock past the 250 ms delay; the second can start only when the first has
    // ended.
    EXPECT_EQ(resultOf(first).text(), u"answer to first"_s);
    EXPECT_EQ(resultOf(second).text(), u"answer to second"_s);
    EXPECT_EQ(server.requests().size(), 2);

    // Another address does not wait.
    server.route("GET", "/api/users", {FakeAccountServer::Answer(200, "users")});
    // The 2000 ms delay equals twenty poll intervals, which leaves the other request time to
    // finish while this one still runs.
    const QFuture<HttpResponse> held = http().put(url, u"slow"_s);
    const QFuture<HttpResponse> other = http().get(QUrl(server.url(u"/api/users"_s)));
    EXPECT_EQ(resultOf(other).text(), u"users"_s);
    EXPECT_FALSE(held.isFinished());
    EXPECT_EQ(resultOf(held).text(), u"answer to slow"_s);
}

TEST_F(HttpHelperTest, CutOrOversizedAnswersAndUnknownMethodsFailClearly)
{
    FakeAccountServer::Answer cut(200, R"({"name":"ann")");
    // Only 12 bytes are sent, so the body ends long before the declared 4000.
    cut.declaredLength = 4000;
    FakeAccountServer::Answer huge(200, "{}");
    // One byte over the limit, and only declared: the real body has 2 bytes. The failure text
    // names the limit itself, 33554432.
    huge.declaredLength = HttpHelper::kMaxBodyBytes + 1;
    server.route("GET", "/cut", {cut});
    server.route("GET", "/huge", {huge});

    setHttpOnCore(u"N"_s);
    // The direct way must report some text, but its wording is left open; the core way below has a
    // fixed one.
    EXPECT_FALSE(failureOf(http().get(QUrl(server.url(u"/cut"_s)))).isEmpty());
    EXPECT_EQ(failureOf(http().get(QUrl(server.url(u"/huge"_s)))),
        u"The response is larger than 33554432 bytes"_s);
    setHttpOnCore(u"Y"_s);
    EXPECT_EQ(failureOf(http().get(QUrl(server.url(u"/cut"_s)))), u"The HTTP request failed"_s);

    // The value is outside the known methods. The failure has to come through the future: an
    // exception thrown by the call itself would escape failureOf(), whose argument is evaluated
    // before its try block.
    EXPECT_EQ(failureOf(http().sendRequest(QUrl(server.url(u"/cut"_s)), HttpMethod(9), {})),
        u"Unsupported HTTP method"_s);
}
