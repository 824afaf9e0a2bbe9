// Storing the server settings, and closing a connection's tab.

#include "app/ConnectHelper.h"

#include "QuorvaneMainOps.h"
#include "WindowTest.h"
#include "app/ServerConfig.h"
#include "common/Async.h"
#include "models/window/DesktopTabController.h"

using namespace Qt::StringLiterals;

namespace {

// Collects the recorded option writes as key and value pairs in call order, so that one comparison
// checks content, order and number of writes.
nlohmann::json optionWrites(CoreControl &control)
{
    nlohmann::json writes = nlohmann::json::array();
    for (const auto &call : control.calls("main_set_option"))
        writes.push_back({call["args"]["key"], call["args"]["value"]});
    return writes;
}

} // namespace

class ServerSettings : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_window = &openedWindow();
    }
    WindowContext &window() { return *m_window; }

private:
    WindowContext *m_window = nullptr;
};

TEST_F(ServerSettings, CleanTextsAreStoredInOrder)
{
    QList<ServerConfig> shown;
    // ServerConfig takes id, key, relay and API server, while the writes come out as id, relay,
    // API server and key. Outer spaces are trimmed before the slash goes, so " id.example.com/ "
    // ends as "id.example.com", and "relay.example.com//" keeps one of its two slashes.
    const bool stored = testcore::resultOf(setServerConfig(window(),
        ServerConfig(u" id.example.com/ "_s, u" KEY= "_s, u"relay.example.com//"_s, u"api"_s),
        {[&shown](const ServerConfig &cleaned) { shown.append(cleaned); }, {}}));
    EXPECT_TRUE(stored);
    EXPECT_EQ(optionWrites(control()),
        nlohmann::json::parse(R"([["custom-rendezvous-server","id.example.com"],
        ["relay-server","relay.example.com/"],["api-server","api"],["key","KEY="]])"))
        << "one trailing slash goes; without error texts nothing is checked";
    // The form is handed the cleaned texts once, so it shows what was stored and not what was
    // typed.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().relayServer, u"relay.example.com/"_s);
}

TEST_F(ServerSettings, AFormWithErrorTextsStoresNothingThatFailsItsCheck)
{
    // This setting makes translated texts come out as their bracketed keys, which lets the API
    // server error below be compared exactly.
    control().config({{"translation", "test"}});
    QMap<ServerField, QString> errors;
    const ServerConfigForm form {
        {}, [&errors](ServerField field, const QString &error) { errors[field] = error; }};

    EXPECT_FALSE(testcore::resultOf(
        setServerConfig(window(), ServerConfig(u"not a server"_s, {}, {}), form)));
    EXPECT_FALSE(errors.value(ServerField::idServer).isEmpty());
    EXPECT_EQ(optionWrites(control()).size(), 0u);

    // The map keeps the id server error of the first attempt, which would spoil the next check if
    // it stayed.
    errors.clear();
    EXPECT_FALSE(testcore::resultOf(setServerConfig(window(),
        ServerConfig(u"id.example.com"_s, {}, u"relay.example.com"_s, u"ftp://api"_s), form)));
    // A field that is missing from the map also reads as an empty text, so this holds whether the
    // id field was reported without an error or not reported at all.
    EXPECT_EQ(errors.value(ServerField::idServer), QString());
    EXPECT_EQ(errors.value(ServerField::apiServer), u"[API Server]: [invalid_http]"_s);
    // The id and relay texts are valid here, yet neither is written: one failing field holds back
    // the whole form.
    EXPECT_EQ(optionWrites(control()).size(), 0u);

    EXPECT_TRUE(testcore::resultOf(setServerConfig(
        window(), ServerConfig(u"id.example.com"_s, {}, {}, u"https://api.example.com/"_s), form)));
    // The two failed attempts wrote nothing, so index 2 is the third write of this attempt, after
    // the id and relay servers. The trailing slash is gone here too.
    EXPECT_EQ(optionWrites(control())[2],
        nlohmann::json::parse(R"(["api-server","https://api.example.com"])"));
}

TEST_F(ServerSettings, ChangingTheAccountServerSignsTheUserOutOfTheOldOne)
{
    // Written directly as an option, so that an account server is already in place before the
    // first change.
    testcore::resultOf(window().platformFFI().mainOps().mainSetOption(
        u"api-server"_s, u"https://old.example.com"_s));
    QStringList signedOut;
    bool loggedIn = false;
    // Both callbacks capture by reference, so setting loggedIn later changes the answer of this
    // same object.
    const SignedInUser user {[&loggedIn] { return loggedIn; },
        [&signedOut](const QString &server) { signedOut.append(server); }};
    // The server does change here, from old to new, but with nobody signed in there is no one to
    // sign out. The new address is stored all the same, which the next two steps rely on.
    testcore::resultOf(setServerConfig(
        window(), ServerConfig({}, {}, {}, u"https://new.example.com"_s), {}, user));
    EXPECT_TRUE(signedOut.isEmpty()) << "nobody signed in";

    loggedIn = true;
    testcore::resultOf(setServerConfig(
        window(), ServerConfig({}, {}, {}, u"https://new.example.com"_s), {}, user));
    EXPECT_TRUE(signedOut.isEmpty()) << "the same server";
    testcore::resultOf(setServerConfig(
        window(), ServerConfig({}, {}, {}, u"https://other.example.com"_s), {}, user));
    // The sign-out gets the address being left, not the one being stored, because the session to
    // end belongs to the old server.
    EXPECT_EQ(signedOut, QStringList {u"https://new.example.com"_s});
}

class CloseConnection : public WindowTest
{
protected:
    // Gives the window a controller of the wanted type with three tabs. It is put into the
    // window's registry because closeConnection is handed only the window.
    DesktopTabController &tabsOf(WindowContext &window, DesktopTabType type)
    {
        auto *tabs = new DesktopTabController(type, clock(), false, &window);
        window.registry().put(tabs);
        for (const char *key : {"a", "b", "c"}) {
            TabInfo tab;
            tab.key = tab.label = QString::fromUtf8(key);
            tabs->add(tab);
        }
        return *tabs;
    }
    QStringList keys(const DesktopTabController &tabs)
    {
        QStringList list;
        for (const TabInfo &tab : tabs.tabs())
            list.append(tab.key);
        return list;
    }
};

TEST_F(CloseConnection, ClosesTheNamedOrTheSelectedTab)
{
    WindowContext &window = newWindow();
    DesktopTabController &tabs = tabsOf(window, DesktopTabType::remoteScreen);
    connecthelper::closeConnection(window, u"a"_s);
    EXPECT_EQ(keys(tabs), (QStringList {u"b"_s, u"c"_s}));
    // Selecting the last tab first shows that a call without a peer id follows the selection: "c"
    // goes and "b" stays.
    tabs.jumpToByKey(u"c"_s);
    connecthelper::closeConnection(window);
    EXPECT_EQ(keys(tabs), QStringList {u"b"_s});
}

TEST_F(CloseConnection, ATerminalWindowClosesThroughItsHook)
{
    WindowContext &window = newWindow();
    DesktopTabController &tabs = tabsOf(window, DesktopTabType::terminal);
    int closed = 0;
    // The hook only counts, so the tabs that remain show that closeConnection leaves them alone in
    // a terminal window, even when a peer is named.
    tabs.closeWindowHook = [&closed] {
        ++closed;
        return async::done();
    };
    connecthelper::closeConnection(window, u"a"_s);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(tabs.length(), 3);
    // This hook throws before it returns a future, so the exception would reach the test if
    // closeConnection let it through.
    tabs.closeWindowHook = []() -> QFuture<void> { throw std::runtime_error("gone"); };
    connecthelper::closeConnection(window); // logged, not thrown
    EXPECT_EQ(tabs.length(), 3);
    // This one returns normally and fails through its future, a path that catching around the call
    // alone would not cover.
    tabs.closeWindowHook = [] {
        return async::failedWith<void>(std::make_exception_ptr(std::runtime_error("later")));
    };
    connecthelper::closeConnection(window); // a failure that arrives later is logged too
    EXPECT_EQ(tabs.length(), 3);
    // This window never had a controller registered, so the call must cope with finding none.
    connecthelper::closeConnection(newWindow()); // no tabs at all: nothing
}
