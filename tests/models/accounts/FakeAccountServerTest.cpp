// The tests' account server as its scenario files script it (the form fake_account_server
// reads): answers in turn, pages of any length, silence, and refusals of malformed scenarios.

#include "AccountScenario.h"
#include "AccountTest.h"

using namespace Qt::StringLiterals;

// Scripts the account server from JSON text and checks what a client then gets from it. The routes
// are loaded into the fixture's own server, real HTTP requests go out to it, and both the answers
// and the server's request log are compared. Refused scripts must end in an exception.
class FakeAccountServerTest : public AccountTest
{
protected:
    HttpResponse get(const QString &path) { return resultOf(http().get(QUrl(server.url(path)))); }
};

TEST_F(FakeAccountServerTest, AScenarioScriptsAnswersPagesAndSilence)
{
    setHttpOnCore(u"N"_s);
    loadAccountScenario(server, R"({"routes": [
        {"method": "GET", "path": "/api/login-options",
         "answers": [{"json": ["oidc/a", {"k": 1}]}, {"status": 503, "body": "busy",
                      "headers": {"Retry-After": "5"}}]},
        {"method": "GET", "path": "/api/peers", "pages": {"total": 250, "item": {"id": "p{n}"}}},
        {"method": "POST", "path": "/api/logout", "answer": {"silent": true}}
    ]})");
    EXPECT_EQ(get(u"/api/login-options"_s).text(), uR"(["oidc/a",{"k":1}])"_s);
    for (int i = 0; i < 2; ++i) {
        const HttpResponse busy = get(u"/api/login-options"_s);
        EXPECT_EQ(busy.statusCode, 503) << "the last answer repeats";
        EXPECT_EQ(busy.headers.value(u"retry-after"_s), u"5"_s);
    }
    // Page 3 of 100 begins at item 201, so 250 - 200 = 50 items are left. Page 4 lies past the end
    // and is an empty list, not an error.
    const QString third = get(u"/api/peers?current=3&pageSize=100"_s).text();
    EXPECT_TRUE(third.startsWith(uR"({"total":250,"data":[{"id":"p201"},)"_s))
        << third.toStdString();
    EXPECT_EQ(third.count(u"\"id\""_s), 50);
    EXPECT_EQ(get(u"/api/peers?current=4&pageSize=100"_s).text(), uR"({"total":250,"data":[]})"_s);
    EXPECT_EQ(get(u"/api/nothing"_s).statusCode, 404);

    const QFuture<HttpResponse> silent = http().post(QUrl(server.url(u"/api/logout?x=1"_s)),
        HttpHeaders {{u"Authorization"_s, u"Bearer t"_s}}, u"{}"_s);
    // Six requests came before this one: three for the options, two pages and the unknown path.
    awaitRequests(7);
    const FakeAccountServer::Request &logged = server.requests().last();
    EXPECT_EQ(logged.query, "x=1");
    EXPECT_EQ(logged.header("AUTHORIZATION"), "Bearer t");
    EXPECT_EQ(logged.body, "{}");
    // Plain waiting leaves the fake clock alone; settle() would move it on until the request timed
    // out.
    QTest::qWait(50);
    EXPECT_FALSE(silent.isFinished());
}

TEST_F(FakeAccountServerTest, AMalformedScenarioIsRefusedWithAReason)
{
    for (const char *bad : {"[]", "{\"routes\": {}}", R"({"routes": [{"path": "/x"}]})",
             R"({"routes": [{"method": "GET", "path": "/x", "answer": {"status": "200"}}]})",
             R"({"routes": [{"method": "GET", "path": "/x", "answer": {"headers": {"A": 1}}}]})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(loadAccountScenario(server, bad), std::invalid_argument);
    }
}
