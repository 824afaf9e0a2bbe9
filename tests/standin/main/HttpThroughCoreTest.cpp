// HTTP requests made through the core, against a loopback server.

#include <QFile>

#include "FakeAccountServer.h"
#include "QuorvaneMainOps.h"
#include "StandinFixture.h"

using namespace Qt::StringLiterals;

// Sends HTTP requests through the core and checks both ends: what a loopback server received and
// what the caller gets back. A request takes two steps: mainHttpRequest() starts it, then
// mainGetHttpStatus() is asked with the same URL until it answers something other than " ". That
// URL, query included, is what links the two calls. A finished answer is JSON text with
// status_code, headers and body, while nullopt means that the request failed or that nothing is
// left to fetch.
class HttpThroughCore : public StandinTest
{
protected:
    QFuture<void> request(const QString &url, const char *method, std::optional<QString> body = {},
        const QString &header = uR"({"Content-Type":"application/json"})"_s)
    {
        return mainOps().mainHttpRequest(url, QString::fromLatin1(method), body, header);
    }

    /// Polls as the application does, every 100 ms while the answer is " ".
    std::optional<QString> finalStatus(const QString &url)
    {
        std::optional<QString> status;
        // Fetching a finished answer also takes it out of the core, so the lambda keeps it in
        // status; a second fetch after the wait would give nullopt. A nullopt ends the wait too,
        // because it is a result and not the pending state.
        const bool ended = QTest::qWaitFor(
            [&] {
                status = testcore::resultOf(mainOps().mainGetHttpStatus(url));
                if (status && *status == u" "_s) {
                    QTest::qWait(100);
                    return false;
                }
                return true;
            },
            15000);
        // EXPECT rather than ASSERT, because ASSERT_TRUE returns without a value and does not
        // compile in a function that returns one. After a time-out the caller gets the last " ".
        EXPECT_TRUE(ended) << "the request never ended";
        return status;
    }

    static nlohmann::json parsed(const std::optional<QString> &status)
    {
        // The last argument turns parse exceptions off: text that is no JSON, such as a leftover "
        // ", gives a discarded value, and nullopt gives JSON null.
        return status ? nlohmann::json::parse(status->toStdString(), nullptr, false)
                      : nlohmann::json();
    }
};

TEST_F(HttpThroughCore, ARequestReachesTheServerAndItsAnswerComesBack)
{
    FakeAccountServer server;
    server.route("POST", "/api/login", [](const FakeAccountServer::Request &r) {
        auto answer = FakeAccountServer::Answer(200, "hello " + r.body);
        answer.headers = {{"X-Answer", "42"}};
        return answer;
    });
    server.route(
        "GET", "/missing", {FakeAccountServer::Answer(404, R"({"error":"no such thing"})")});
    const QString url = server.url(u"/api/login?x=1"_s);
    // The method is passed as "post" and must arrive as "POST"; the explicit header text replaces
    // the default one, so it has to name the content type again.
    testcore::resultOf(request(url, "post", u"ann"_s,
        uR"({"Content-Type":"application/json","Authorization":"Bearer tok"})"_s));
    const auto answer = parsed(finalStatus(url));
    EXPECT_EQ(answer["status_code"], 200);
    EXPECT_EQ(answer["body"], "hello ann");
    EXPECT_EQ(answer["headers"]["X-Answer"], "42");

    ASSERT_EQ(server.requests().size(), 1);
    const auto &seen = server.requests().first();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.path, "/api/login");
    EXPECT_EQ(seen.query, "x=1");
    EXPECT_EQ(seen.header("authorization"), "Bearer tok");
    EXPECT_EQ(seen.header("content-type"), "application/json");

    const QString missing = server.url(u"/missing"_s);
    testcore::resultOf(request(missing, "get"));
    const auto error = parsed(finalStatus(missing));
    EXPECT_EQ(error["status_code"], 404) << "an error status is an answer, not a failure";
    EXPECT_EQ(error["body"], R"({"error":"no such thing"})");
    EXPECT_EQ(server.requests().last().method, "GET");

    EXPECT_EQ(testcore::resultOf(mainOps().mainGetHttpStatus(url)), std::nullopt)
        << "each answer is fetched once";
}

TEST_F(HttpThroughCore, ARequestThatNeverAnswersFailsAfterTheTimeOut)
{
    FakeAccountServer server;
    server.route("DELETE", "/slow", {FakeAccountServer::Answer::silence()});
    // Far below the 15 s that finalStatus() waits, so it is the core's time-out that ends the
    // polling.
    control().config({{"http-timeout-ms", "300"}});
    const QString url = server.url(u"/slow"_s);
    testcore::resultOf(request(url, "delete"));
    // Shows that the request was accepted and is pending. Without this check the nullopt below
    // could just as well come from a request that never started.
    EXPECT_EQ(testcore::resultOf(mainOps().mainGetHttpStatus(url)), std::optional<QString>(u" "_s));
    EXPECT_EQ(finalStatus(url), std::nullopt) << "absent: the request failed";
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().method, "DELETE");
}

TEST_F(HttpThroughCore, RequestsToOneAddressAnswerInTheOrderTheyWereMade)
{
    // The first request is answered last by the server; its caller must still get its answer.
    FakeAccountServer server;
    // "first" is held back for 400 ms and "second" for 0 ms, so the second answer can be ready
    // while the first is outstanding. Polling must then go on giving " " and not hand out "answer
    // to second".
    server.route("PUT", "/api/ab", [](const FakeAccountServer::Request &r) {
        auto answer = FakeAccountServer::Answer(200, "answer to " + r.body);
        answer.delay = std::chrono::milliseconds(r.body == "first" ? 400 : 0);
        return answer;
    });
    const QString url = server.url(u"/api/ab"_s);
    testcore::resultOf(request(url, "put", u"first"_s));
    testcore::resultOf(request(url, "put", u"second"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 2; }));
    EXPECT_EQ(parsed(finalStatus(url))["body"], "answer to first");
    EXPECT_EQ(parsed(finalStatus(url))["body"], "answer to second");
}

TEST_F(HttpThroughCore, UnsafeOrMalformedRequestsAreRefused)
{
    FakeAccountServer server;
    // The route exists, so a request that got through would be answered and recorded; the refusals
    // cannot come from a missing address.
    server.route("GET", "/x", {FakeAccountServer::Answer()});
    const QString url = server.url(u"/x"_s);
    struct Case {
        const char *why;
        QString url;
        const char *method;
        QString header;
    };
    const Case cases[] = {
        {"another scheme", u"file:///etc/passwd"_s, "get", u"{}"_s},
        {"an unknown method", url, "patch", u"{}"_s},
        {"a header with a line break", url, "get", uR"({"X-A":"1\r\nX-Injected: 1"})"_s},
        {"headers that are no object", url, "get", u"[]"_s},
        {"a header value that is no text", url, "get", uR"({"X-A":1})"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // A refused call has to fail by itself and leave no entry behind: a " " on the next line
        // would keep a caller polling.
        EXPECT_TRUE(testcore::errorOf(request(c.url, c.method, std::nullopt, c.header)));
        EXPECT_EQ(testcore::resultOf(mainOps().mainGetHttpStatus(c.url)), std::nullopt);
    }
    // Lets the event loop run, so that a request sent in spite of the error has time to arrive
    // before the list is checked.
    QTest::qWait(100);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(HttpThroughCore, TheProxyStatusFollowsTheProxyOption)
{
    EXPECT_FALSE(testcore::resultOf(mainOps().mainGetProxyStatus()));
    // No proxy is started here: setting the option is enough to turn the status true.
    testcore::resultOf(mainOps().mainSetOption(u"proxy-url"_s, u"http://127.0.0.1:3128"_s));
    EXPECT_TRUE(testcore::resultOf(mainOps().mainGetProxyStatus()));
}

TEST_F(HttpThroughCore, TheHttpLibraryLoadsWithTheFirstRequestOnly)
{
    // Searches the files mapped into this process. A maps file that cannot be opened counts as not
    // loaded, which the last check of the test would then report.
    auto curlLoaded = [] {
        QFile maps(u"/proc/self/maps"_s);
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libcurl.so");
    };
    if (curlLoaded())
        GTEST_SKIP() << "an earlier test of this process made a request";
    testcore::resultOf(mainOps().mainGetProxyStatus()); // the core is open and answering
    EXPECT_FALSE(curlLoaded()) << "opening the core loaded the HTTP library";

    FakeAccountServer server;
    server.route("GET", "/", {FakeAccountServer::Answer(200, "ok")});
    const QString url = server.url(u"/"_s);
    testcore::resultOf(request(url, "get"));
    EXPECT_EQ(parsed(finalStatus(url))["body"], "ok");
    EXPECT_TRUE(curlLoaded());
}
