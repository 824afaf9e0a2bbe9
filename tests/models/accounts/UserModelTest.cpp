// The current user against the local account server: the refresh and what each answer does to
// the stored login, one request per window, login and its refusals, logout against a server
// that never answers, and no secret in any log line.

#include "models/accounts/UserModel.h"

#include <QSignalSpy>

#include "AccountModelsTest.h"
#include "LogCapture.h"
#include "QuorvaneMainOps.h"
#include "binding/PlatformFFI.h"
#include "models/accounts/AbModel.h"
#include "models/accounts/GroupModel.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Drives a UserModel over HTTP against a scripted FakeAccountServer and checks what is left in the
// model, the window's local options, the core's call list and the log. A test stores a login,
// routes the answers, starts a call and runs it to its end with resultOf or settle. The record
// below is what a refresh falls back on: if ann is still shown afterwards, the server's user was
// not adopted. Options, routes and calls outlive a single step, so the loops store the login again
// and clear the counts that they compare round by round.
const QString kStoredUser = uR"({"name":"ann","display_name":"Ann","avatar":"","status":1})"_s;

} // namespace

/// A user model with the address-book and group models made beside it, as a window has them.
class UserModelTest : public AccountModelsTest
{
protected:
    void SetUp() override
    {
        AccountModelsTest::SetUp();
        models();
    }

    QString option(const QString &key) { return window().options().localOption(key); }
    /// Logged in as ann, with her stored record.
    void storeLogin(const QString &token = u"tok-1"_s)
    {
        // Both options are written past the model, which shows ann once a refresh has read them. A
        // test that needs isLogin() to be true therefore refreshes first.
        setOption(u"access_token"_s, token);
        setOption(u"user_info"_s, kStoredUser);
    }
    // Tests call this once per loop round with a new list, so the latest route has to replace the
    // one before it.
    void answerCurrentUser(const QList<FakeAccountServer::Answer> &answers)
    {
        server.route("POST", "/api/currentUser", answers);
    }
    // Builds the expected request body from the core's own id and uuid. It is compared as text, so
    // the key order and the absence of spaces are part of what is checked.
    QString machineBody()
    {
        QuorvaneMainOps &core = window().platformFFI().mainOps();
        return uR"({"id":")"_s + testcore::resultOf(core.mainGetMyId()) + uR"(","uuid":")"_s
            + testcore::resultOf(core.mainGetUuid()) + uR"("})"_s;
    }
    // Counts log lines since the start of the test, as the log is not cleared in between.
    // Rewording that log message in the model would turn this count into 0.
    int pulls() const
    {
        return int(m_log.matching(u"pullAb, force: ForcePullAb.listAndCurrent"_s).size());
    }
    /// The requests of the user model alone (a login also pulls books and groups).
    QList<FakeAccountServer::Request> currentUserRequests() const
    {
        return server.requestsTo("/api/currentUser");
    }
    // Counts calls since the last "clearCalls" request, or since the start of the test if there
    // was none.
    size_t booksCleared() { return control().calls("main_clear_ab").size(); }
    size_t groupsCleared() { return control().calls("main_clear_group").size(); }

    // A member rather than a local in the tests: googletest constructs the fixture before it runs
    // SetUp, so the capture exists by the time the models are made.
    LogCapture m_log;
};

TEST_F(UserModelTest, WithoutATokenNothingIsAsked)
{
    // A usable answer is waiting, so a request sent without a token would show up both in the
    // server's list and as a logged-in user.
    answerCurrentUser({FakeAccountServer::Answer(200, R"({"name":"ann"})")});
    resultOf(user().refreshCurrentUser());
    EXPECT_TRUE(server.requests().isEmpty()) << "neither the user nor books or groups";
    EXPECT_FALSE(user().isLogin());
    EXPECT_EQ(pulls(), 0);
}

TEST_F(UserModelTest, A200WithAUserIsAdoptedAndStoredOnBothWays)
{
    answerCurrentUser({FakeAccountServer::Answer(200,
        R"({"name":"bob","display_name":"Bob","avatar":"b.png","email":"bob@example.com",)"
        R"("is_admin":true,"status":"0"})")});
    for (const QString &onCore : {u"N"_s, u"Y"_s}) {
        SCOPED_TRACE(onCore.toStdString());
        setHttpOnCore(onCore);
        // The first round leaves bob in "user_info", so the second has to start from ann again.
        storeLogin();
        server.clearLog();
        // Two changes are due in both rounds. The first goes from no name to ann to bob; the
        // second starts with bob from the round before, returns to ann from the stored record and
        // ends at bob again.
        QSignalSpy named(&user(), &UserModel::userNameChanged);
        resultOf(user().refreshCurrentUser());
        ASSERT_EQ(currentUserRequests().size(), 1);
        const FakeAccountServer::Request asked = currentUserRequests().first();
        EXPECT_EQ(asked.method, "POST");
        EXPECT_EQ(asked.header("authorization"), "Bearer tok-1");
        EXPECT_EQ(asked.header("content-type"), "application/json");
        EXPECT_EQ(QString::fromUtf8(asked.body), machineBody()) << "id, then uuid";
        EXPECT_EQ(user().userName(), u"bob"_s);
        EXPECT_EQ(user().displayName(), u"Bob"_s);
        EXPECT_EQ(user().avatar(), u"b.png"_s);
        EXPECT_TRUE(user().isAdmin());
        EXPECT_TRUE(user().networkError().isEmpty());
        // The stored one first, then the server's.
        EXPECT_EQ(named.size(), 2);
        // The stored text is the model's own form, not a copy of the answer: email and is_admin
        // are left out, and the status sent as the text "0" is written as the number 0.
        EXPECT_EQ(option(u"user_info"_s),
            uR"({"name":"bob","display_name":"Bob","avatar":"b.png","status":0})"_s)
            << "a disabled account stays disabled";
        EXPECT_EQ(option(u"access_token"_s), u"tok-1"_s);
    }
}

TEST_F(UserModelTest, AnAnswerThatIsNoUsableUserKeepsTheStoredOneAndSaysWhy)
{
    // The body has 13 bytes while 400 are declared, so the connection ends before the promised
    // length is reached.
    FakeAccountServer::Answer cut(200, R"({"name":"bob")");
    cut.declaredLength = 400;
    struct Case {
        const char *what;
        FakeAccountServer::Answer answer;
        QString error; ///< empty: any text
    };
    // With a failed status the message is "HTTP" and the number, then a comma and the server's
    // text if it gave one: 500 with "down" becomes "HTTP 500, down", and 502 with an empty object
    // stays "HTTP 502". With status 200 the server's text stands alone.
    const Case cases[] = {
        {"an error of the server", {200, R"({"error":"Account locked"})"}, u"Account locked"_s},
        {"a failed status with an error", {500, R"({"error":"down"})"}, u"HTTP 500, down"_s},
        {"a failed status without one", {502, R"({})"}, u"HTTP 502"_s},
        {"a short text", {503, "Service Unavailable"}, u"HTTP 503, Service Unavailable"_s},
        {"a short text with 200", {200, "oops"}, u"oops"_s},
        {"a long text", {200, QByteArray(300, 'x')}, {}},
        {"nothing", {200, ""}, {}},
        {"a list", {200, "[1]"}, u"the answer is not a JSON object"_s},
        {"a name that is no text", {200, R"({"name":5})"}, uR"("name" is not a text)"_s},
        {"no name", {200, R"({"display_name":"Bob"})"}, u"the answer names no user"_s},
        {"a cut body", cut, {}},
        {"a redirect", {302, ""}, {}},
    };
    setHttpOnCore(u"N"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        storeLogin();
        answerCurrentUser({c.answer});
        resultOf(user().refreshCurrentUser());
        EXPECT_EQ(user().userName(), u"ann"_s);
        EXPECT_EQ(user().displayName(), u"Ann"_s);
        EXPECT_EQ(option(u"user_info"_s), kStoredUser);
        EXPECT_EQ(option(u"access_token"_s), u"tok-1"_s);
        EXPECT_FALSE(user().networkError().isEmpty());
        if (!c.error.isEmpty()) {
            EXPECT_EQ(user().networkError(), c.error);
        }
    }
    // Checked after the loop, so it covers all twelve answers together: a bad answer costs neither
    // the login nor the cached books.
    EXPECT_EQ(booksCleared(), 0u);
}

TEST_F(UserModelTest, A401Or400EndsTheLoginAndForgetsTheBooksAndGroups)
{
    for (const int status : {401, 400}) {
        SCOPED_TRACE(status);
        storeLogin();
        // Without this the second round would count the clears of the first as well and find 2
        // instead of 1.
        control().request({{"cmd", "clearCalls"}});
        answerCurrentUser({FakeAccountServer::Answer(status, R"({"error":"Invalid token"})")});
        resultOf(user().refreshCurrentUser());
        // The refresh may finish before the login has been taken down, so the event loop runs
        // until isLogin() turns false. The checks below would be too early otherwise.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !user().isLogin(); }));
        EXPECT_TRUE(option(u"access_token"_s).isEmpty());
        EXPECT_TRUE(option(u"user_info"_s).isEmpty());
        EXPECT_TRUE(user().displayName().isEmpty());
        // The body carries an error text, yet none is shown: a login that has ended is not
        // reported as a network failure.
        EXPECT_TRUE(user().networkError().isEmpty());
        EXPECT_EQ(booksCleared(), 1u);
        EXPECT_EQ(groupsCleared(), 1u);
    }
}

TEST_F(UserModelTest, OneCurrentUserRequestAtATimePerWindow)
{
    FakeAccountServer::Answer slow(200, R"({"name":"bob"})");
    slow.delay = 5s;
    answerCurrentUser({slow});
    storeLogin();
    UserModel sibling(window(), nullptr); // another model of the same window
    const QFuture<void> first = user().refreshCurrentUser();
    // The first request must have reached the server before the sibling starts, otherwise the two
    // would race for who asks.
    awaitRequests(1);
    const QFuture<void> second = sibling.refreshCurrentUser();
    settle(second);
    EXPECT_FALSE(first.isFinished()) << "the second ended at once";
    EXPECT_EQ(sibling.userName(), u"ann"_s) << "it showed the stored user, nothing more";
    settle(first);
    EXPECT_EQ(currentUserRequests().size(), 1);
    EXPECT_EQ(pulls(), 1) << "one set of pulls";
    EXPECT_EQ(user().userName(), u"bob"_s);

    // Once the answer is in, a refresh asks again; another window never waits for this one.
    resultOf(sibling.refreshCurrentUser());
    // The finished request no longer blocks the sibling, although it was a different model that
    // had sent it.
    EXPECT_EQ(currentUserRequests().size(), 2);
    ModelContext &other = openedContext();
    UserModel elsewhere(other, nullptr);
    const QFuture<void> mine = user().refreshCurrentUser();
    const QFuture<void> theirs = elsewhere.refreshCurrentUser();
    settle(mine);
    settle(theirs);
    // Both windows ask at the same time, which makes 2 + 2. A guard shared by all windows would
    // have let one of them through and stopped at 3.
    EXPECT_EQ(currentUserRequests().size(), 4);
}

TEST_F(UserModelTest, LogoutFromASilentServerEndsLocallyAfterTwoSeconds)
{
    setHttpOnCore(u"N"_s);
    storeLogin();
    // This brings the stored user into the model, without which there would be no login to end. It
    // is also the first of the two requests awaited below.
    resultOf(user().refreshCurrentUser()); // no route: 404, the stored user stays
    ASSERT_EQ(user().userName(), u"ann"_s);
    server.route("POST", "/api/logout", {FakeAccountServer::Answer::silence()});
    const QFuture<void> loggedOut = user().logOut();
    // Logging out belongs to no session, so its dialogs are filed under the null id.
    RecordingSessionDialogs *dialogs = sessionWindow().dialogs.value(QUuid());
    ASSERT_TRUE(dialogs);
    EXPECT_EQ(dialogs->loadings, QStringList {u"Waiting"_s});
    // The clock moves on once the logout request has arrived, so the two seconds are spent waiting
    // for the answer and not for the connection.
    awaitRequests(2);
    const FakeAccountServer::Request &told = server.requests().last();
    EXPECT_EQ(told.path, "/api/logout");
    EXPECT_EQ(told.header("authorization"), "Bearer tok-1");
    EXPECT_EQ(QString::fromUtf8(told.body), machineBody());

    // One millisecond short of the limit. The real 50 ms that follow let the event loop deliver a
    // timeout that fired too early.
    clock().advance(1999ms);
    QTest::qWait(50);
    EXPECT_FALSE(loggedOut.isFinished());
    EXPECT_TRUE(user().isLogin());
    clock().advance(1ms);
    settle(loggedOut);
    EXPECT_FALSE(user().isLogin());
    EXPECT_TRUE(option(u"access_token"_s).isEmpty());
    EXPECT_EQ(dialogs->dismissedTags, QStringList {u"Waiting"_s});
    EXPECT_EQ(booksCleared(), 1u);
    EXPECT_EQ(m_log.matching(u"request /api/logout failed: err=no answer within 2 s"_s).size(), 1);
}

TEST_F(UserModelTest, LoginAdoptsTheUserOrRaisesTheRefusal)
{
    setHttpOnCore(u"N"_s);
    LoginRequest request;
    request.username = u"ann"_s;
    request.password = u"pw"_s;
    request.id = u"1"_s;
    request.uuid = u"u"_s;
    request.type = u"account"_s;

    // The answers are used up in order, one per login call below: a success, then three refusals.
    // Reordering the calls means reordering this list.
    server.route("POST", "/api/login",
        {FakeAccountServer::Answer(200,
             R"({"access_token":"tok-2","type":"access_token","user":{"name":"ann","display_name":"Ann"}})"),
            FakeAccountServer::Answer(403, R"({"error":"Wrong password"})"),
            FakeAccountServer::Answer(200, R"({"error":"Too many attempts"})"),
            FakeAccountServer::Answer(500, "<html>" + QByteArray(200, ' ') + "</html>")});
    const LoginResponse response = resultOf(user().login(request));
    EXPECT_EQ(response.accessToken, u"tok-2"_s);
    EXPECT_EQ(user().userName(), u"ann"_s);
    // login() does not wait for this write, hence the polling. The server sent neither avatar nor
    // status, and the stored record still equals kStoredUser, so they were filled in as "" and 1.
    EXPECT_TRUE(QTest::qWaitFor([&] { return option(u"user_info"_s) == kStoredUser; }));
    EXPECT_TRUE(option(u"access_token"_s).isEmpty()) << "the dialog stores the token";
    const FakeAccountServer::Request &sent = server.requests().first();
    EXPECT_EQ(sent.header("content-type"), "application/json");
    // autoLogin is not set above and is true by default. The comparison stops at deviceInfo, whose
    // content depends on the machine.
    EXPECT_TRUE(sent.body.startsWith(
        R"({"username":"ann","password":"pw","id":"1","uuid":"u","autoLogin":true,"type":"account","deviceInfo":{)"));

    // A login that returns normally counts as a failure here. An exception of another type is not
    // caught and fails the test through googletest.
    const auto refusal = [&](int status, const QString &text) {
        try {
            resultOf(user().login(request));
            ADD_FAILURE() << "no refusal";
        } catch (const RequestException &e) {
            EXPECT_EQ(e.statusCode(), status);
            EXPECT_EQ(e.error(), text);
        }
    };
    refusal(403, u"Wrong password"_s);
    // An error inside a 200 answer is raised with status 0, which tells it apart from a refusal by
    // HTTP status such as the 403 before.
    refusal(0, u"Too many attempts"_s);
    EXPECT_FALSE(failureOf(user().login(request)).isEmpty());
    // The whole list is compared, so the two earlier refusals raised no toast. The HTML page is
    // not quoted, just its status.
    EXPECT_EQ(services().toasts, QStringList {u"HTTP 500"_s});
}

TEST_F(UserModelTest, NoTokenPasswordSecretOrHashReachesALogLine)
{
    setOption(u"access_token"_s, u"tok-1"_s);
    answerCurrentUser({FakeAccountServer::Answer(200, "password=hunter2")});
    resultOf(user().refreshCurrentUser());
    // The text has to be in the model for the log check to mean something: it was received and
    // kept, and still must not be logged.
    EXPECT_EQ(user().networkError(), u"password=hunter2"_s) << "the model keeps the text";

    // An envelope the core could not have written, full of secrets.
    control().script("main_http_request", {{"value", nullptr}});
    control().script("main_get_http_status",
        {{"value",
            R"({"status_code":200,"body":{"access_token":"tok-9","secret":"s3cret",)"
            R"("peers":[{"id":"1","hash":"h4sh","password":"pw-1"}]}})"}});
    // An empty request will do, as the outcome comes from the scripted envelope.
    const LoginRequest request;
    EXPECT_FALSE(failureOf(user().login(request)).isEmpty());
    // A login answer that carries a token and a login secret.
    setHttpOnCore(u"N"_s);
    server.route("POST", "/api/login",
        {FakeAccountServer::Answer(
            200, R"({"type":"email_check","secret":"s3cret","access_token":"tok-9"})")});
    resultOf(user().login(request));

    // With no lines at all the loop below would pass without having checked anything.
    ASSERT_FALSE(m_log.lines().isEmpty());
    for (const QString &line : m_log.lines()) {
        for (const QString &secret :
            {u"tok-1"_s, u"tok-9"_s, u"s3cret"_s, u"h4sh"_s, u"hunter2"_s, u"pw-1"_s})
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
    }
}
