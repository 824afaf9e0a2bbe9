// The device groups, users and devices against the local account server: order, paging, the
// error table, 401 and the cache.

#include "AccountModelsTest.h"
#include "models/accounts/Peers.h"

using namespace Qt::StringLiterals;
using Answer = FakeAccountServer::Answer;

// Logs in against scripted lists and checks what the group model holds after a pull, after a
// failed pull and after a restart. Each test sets its routes first, since the login brings on the
// pull that reads them. The lists are served out of order and the model's getters are read back,
// so the expected names show the sorting. Cache tests go on to a restart and load what the core
// was given to save.
class GroupModelTest : public AccountModelsTest
{
protected:
    void SetUp() override
    {
        AccountModelsTest::SetUp();
        server.route("POST", "/api/ab/personal", {Answer(404)}); // books are not the point
        server.route("GET", "/api/ab", {Answer(200, "")});
    }
    /// Groups "g3", "g1", "g2"; users "bob", "ann", "cid"; `devices` devices "d1"….
    void serveLists(qint64 devices)
    {
        server.route("GET", "/api/device-group/accessible",
            {Answer(200, R"({"total":3,"data":[{"name":"g3"},{"name":"g1"},{"name":"g2"}]})")});
        server.route("GET", "/api/users",
            {Answer(200, R"({"total":3,"data":[{"name":"bob"},{"name":"ann"},{"name":"cid"}]})")});
        // The count is the total the server reports; the item index starts at 0, so index 0
        // becomes "d1".
        server.routePages("GET", "/api/peers", devices, [](qint64 i) -> QByteArray {
            return R"({"id":"d)" + QByteArray::number(i + 1)
                + R"(","user_name":"bob","device_group_name":"g1","info":{"os":"windows / 10"}})";
        });
    }
    QStringList groupNames()
    {
        QStringList names;
        for (const DeviceGroupPayload &group : groups().deviceGroups())
            names.append(group.name);
        return names;
    }
    QStringList userNames()
    {
        QStringList names;
        for (const UserPayload &one : groups().users())
            names.append(one.name);
        return names;
    }
};

TEST_F(GroupModelTest, ListsInOrderWithTheLoggedInUserFirst)
{
    // One device more than a page of 100 holds, so a second page has to be asked for.
    serveLists(101);
    logIn();
    EXPECT_EQ(groupNames(), (QStringList {u"g1"_s, u"g2"_s, u"g3"_s}));
    EXPECT_EQ(userNames(), (QStringList {u"ann"_s, u"bob"_s, u"cid"_s}));
    ASSERT_EQ(groups().peers().size(), 101);
    // The served "windows / 10" is cut to the system's name and written with a capital.
    EXPECT_EQ(groups().peers().first().platform, u"Windows"_s);
    EXPECT_EQ(groups().peersModel().peers().size(), 101) << "the group peer list followed";
    EXPECT_EQ(pagesAsked("/api/peers"), (QStringList {u"1"_s, u"2"_s}));
    const FakeAccountServer::Request users = server.requestsTo("/api/users").first();
    EXPECT_EQ(users.query.toStdString(), "current=1&pageSize=100&accessible=&status=1");
    EXPECT_EQ(users.header("authorization"), "Bearer tok-1");
    EXPECT_FALSE(users.header("content-type")) << "the bearer header only";
    EXPECT_TRUE(groups().initialized());
    EXPECT_TRUE(groups().groupLoadError().isEmpty());
}

TEST_F(GroupModelTest, AFailedPullLeavesTheListsAndTellsWhy)
{
    struct Case {
        const char *what;
        QByteArray path;
        Answer answer;
        const char *error; ///< in groupLoadError; empty when none
        bool emptied;
    };
    // Two outcomes are told apart here: a failure keeps the lists of the earlier pull, while the
    // answer that the feature is disabled empties all three. A failure of the device groups alone
    // sets no error text.
    const Case cases[] = {
        {"devices fail", "/api/peers", Answer(500, R"({"error":"db down"})"), "db down", false},
        {"users without total", "/api/users", Answer(200, R"({"data":[]})"), "no \"total\"", false},
        {"a server too old for the user query", "/api/users",
            Answer(200, R"({"error":"Admin required!"})"), "1.1.10", false},
        {"the groups are turned off", "/api/peers", Answer(200, R"({"error":"Feature disabled"})"),
            "disabled", true},
        {"device groups alone fail: only logged", "/api/device-group/accessible",
            Answer(200, R"({"total":9999999999,"data":[]})"), "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Routes set by the case before are replaced, so the login fills the lists again and only
        // the second pull meets the failure.
        serveLists(2);
        logIn();
        ASSERT_EQ(groups().peers().size(), 2);
        server.route("GET", c.path, {c.answer});
        resultOf(groups().pull());
        EXPECT_EQ(groups().groupLoadError().contains(QLatin1StringView(c.error)), true)
            << groups().groupLoadError().toStdString();
        // Any text contains an empty one, so the check above passes for the last case whatever the
        // error says; this one demands that the text is empty exactly when none is expected.
        EXPECT_EQ(groups().groupLoadError().isEmpty(), *c.error == 0);
        EXPECT_EQ(groups().peers().size(), c.emptied ? 0 : 2);
        EXPECT_EQ(groupNames().size(), c.emptied ? 0 : 3);
        EXPECT_EQ(userNames().size(), c.emptied ? 0 : 3);
    }
}

TEST_F(GroupModelTest, A401LogsOut)
{
    serveLists(1);
    server.route("GET", "/api/users", {Answer(401, R"({"error":"Invalid token"})")});
    logInAndPull();
    // The log-out follows the refused pull asynchronously, so the test waits for it before it
    // looks at the token.
    settleUntil([&] { return !user().isLogin(); });
    EXPECT_TRUE(window().options().localOption(u"access_token"_s).isEmpty());
}

TEST_F(GroupModelTest, TheCacheComesBackUnderTheSameTokenOnly)
{
    serveLists(2);
    logIn();
    // Saving comes after the pull has filled the lists; a restart before the core got the save
    // call would find no cache.
    settleUntil([&] { return !control().calls("main_save_group").empty(); });
    // A copy, because the comparison comes after the restart.
    const Peer pulled = groups().peers().first();
    restart();
    resultOf(groups().loadCache());
    EXPECT_EQ(groupNames(), (QStringList {u"g1"_s, u"g2"_s, u"g3"_s}));
    EXPECT_EQ(userNames(), (QStringList {u"ann"_s, u"bob"_s, u"cid"_s})) << "as saved";
    ASSERT_EQ(groups().peers().size(), 2);
    const Peer &cached = groups().peers().first();
    EXPECT_EQ(cached.id, pulled.id);
    EXPECT_EQ(cached.platform, pulled.platform);
    EXPECT_EQ(cached.loginName, u"bob"_s);
    EXPECT_EQ(cached.deviceGroupName, u"g1"_s);
    EXPECT_FALSE(groups().initialized()) << "the next pull runs without force";

    // The cache was saved under the first login's token; with another one stored, its peers must
    // not show up.
    setOption(u"access_token"_s, u"tok-2"_s);
    restart();
    resultOf(groups().loadCache());
    EXPECT_TRUE(groups().peers().isEmpty());
}
