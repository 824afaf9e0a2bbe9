// The incoming-connection model: the client record, the merges of the core's client events, the
// shown password, the status tick and the connection-manager window's closing.

#include "models/cm/ServerModel.h"

#include <filesystem>
#include <string_view>

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "ModelTest.h"
#include "QuorvaneMainOps.h"
#include "binding/PlatformFFI.h"
#include "common/IdFormat.h"
#include "models/window/DesktopTabController.h"
#include "models/window/WindowModels.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// By default this is a pending, plain remote client. The ordered type keeps the keys as written
// here, and the round-trip test compares against that order.
nlohmann::ordered_json record(
    int id, bool authorized = false, const std::string &peer = "111222333")
{
    return {{"id", id}, {"authorized", authorized}, {"is_file_transfer", false},
        {"is_view_camera", false}, {"is_terminal", false}, {"port_forward", ""},
        {"name", "user " + std::to_string(id)}, {"avatar", ""}, {"peer_id", peer},
        {"keyboard", true}, {"clipboard", true}, {"audio", true}, {"file", true}, {"restart", true},
        {"recording", false}, {"block_input", false}, {"privacy_mode", false},
        {"disconnected", false}, {"from_switch", false}, {"in_voice_call", false},
        {"incoming_voice_call", false}};
}

// The client is JSON text inside the event and not a nested object, so a test can break the inner
// record while the event stays well formed.
QJsonObject clientEvent(const char *name, const nlohmann::ordered_json &client)
{
    return {{u"name"_s, QString::fromLatin1(name)},
        {u"client"_s, QString::fromStdString(client.dump())}};
}

// Both values are sent as text: the id as digits and `close` as "true" or "false".
QJsonObject removal(int id, bool close)
{
    return {{u"name"_s, u"on_client_remove"_s}, {u"id"_s, QString::number(id)},
        {u"close"_s, close ? u"true"_s : u"false"_s}};
}

std::optional<Client> parse(const nlohmann::ordered_json &json, QString *error = nullptr)
{
    return Client::fromJsonText(QString::fromStdString(json.dump()), error);
}

} // namespace

// Starting from a record that parses, each required key is spoiled in three ways: left out, given
// a wrong type, and set to null. A new record is built every time, so just one fault is present at
// once.
TEST(ClientRecord, RequiredKeysMustBeThereWithTheirTypes)
{
    ASSERT_TRUE(parse(record(7)));
    // is_terminal, avatar and privacy_mode are not in this list because a record without them is
    // still accepted.
    const char *required[]
        = {"id", "authorized", "is_file_transfer", "is_view_camera", "port_forward", "name",
            "peer_id", "keyboard", "clipboard", "audio", "file", "restart", "recording",
            "block_input", "disconnected", "from_switch", "in_voice_call", "incoming_voice_call"};
    for (const char *key : required) {
        SCOPED_TRACE(key);
        auto missing = record(7);
        missing.erase(key);
        QString error;
        EXPECT_FALSE(parse(missing, &error));
        // The error has to name the key, so that a logged failure tells which field was at fault.
        EXPECT_TRUE(error.contains(QLatin1StringView(key))) << error.toStdString();
        auto wrong = record(7);
        // The required values are numbers, booleans and strings, so an array is wrong for each of
        // them.
        wrong[key] = nlohmann::json::array();
        EXPECT_FALSE(parse(wrong)) << "a value of the wrong type";
        auto null = record(7);
        null[key] = nullptr;
        EXPECT_FALSE(parse(null)) << "null stands for no required value";
    }
    // Nothing is converted: "7" is no id, 1 is no boolean, 7.5 is not whole and 1e12 does not fit
    // an int. The last three rows show that a key which may be absent must still have its proper
    // type when it is there.
    const std::pair<const char *, nlohmann::json> wrongValues[] = {
        {"id", "7"},
        {"id", 7.5},
        {"id", 1e12},
        {"authorized", "true"},
        {"authorized", 1},
        {"name", 5},
        {"is_terminal", "false"},
        {"avatar", false},
        {"privacy_mode", 0},
    };
    for (const auto &[key, value] : wrongValues) {
        SCOPED_TRACE(key + (": " + value.dump()));
        auto changed = record(7);
        changed[key] = value;
        EXPECT_FALSE(parse(changed));
    }
    EXPECT_FALSE(Client::fromJsonText(u"[1]"_s));
    EXPECT_FALSE(Client::fromJsonText(u"{\"id\": "_s));
}

// Missing and null are treated alike for these three keys, unlike for the required ones, where
// null is an error.
TEST(ClientRecord, LaterKeysDefaultWhenMissingOrNullAndTheRecordRoundTripsInOrder)
{
    for (const bool asNull : {false, true}) {
        SCOPED_TRACE(asNull ? "null" : "missing");
        auto older = record(3);
        older["is_terminal"] = true;
        older["avatar"] = "x";
        older["privacy_mode"] = true;
        for (const char *key : {"is_terminal", "avatar", "privacy_mode"}) {
            if (asNull)
                older[key] = nullptr;
            else
                older.erase(key);
        }
        const auto client = parse(older);
        ASSERT_TRUE(client);
        EXPECT_FALSE(client->isTerminal);
        EXPECT_TRUE(client->avatar.isEmpty());
        EXPECT_FALSE(client->privacyMode);
    }
    auto full = record(9, true, "42");
    // A name outside ASCII shows that the text survives the way through UTF-8 in both directions.
    full["name"] = "Ayşe";
    full["privacy_mode"] = true;
    const auto client = parse(full);
    ASSERT_TRUE(client);
    // Comparing the texts and not the parsed values makes a changed key order or a dropped key
    // fail too.
    EXPECT_EQ(client->toJson().toStdString(), full.dump()) << "every key, in the record's order";
}

// Each row drops the strongest flag of the row above, so the result moves one step down the order:
// file, camera, terminal, port forward. An empty portForward with no flags means plain remote
// control.
TEST(ClientRecord, ItsKindFollowsThePrecedence)
{
    struct Case {
        bool file, camera, terminal;
        const char *portForward;
        ClientType type;
    };
    const Case cases[] = {
        {true, true, true, "80", ClientType::file},
        {false, true, true, "80", ClientType::camera},
        {false, false, true, "80", ClientType::terminal},
        {false, false, false, "80", ClientType::portForward},
        {false, false, false, "", ClientType::remote},
    };
    for (const Case &c : cases) {
        Client client;
        client.isFileTransfer = c.file;
        client.isViewCamera = c.camera;
        client.isTerminal = c.terminal;
        client.portForward = QString::fromLatin1(c.portForward);
        EXPECT_EQ(client.type_(), c.type);
    }
    EXPECT_EQ(getLoginDialogTag(12), u"LOGIN12"_s);
}

// The window hooks write their names to one list, so tests can see what the model asked of the
// window without having a window.
class IncomingModel : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        m_context = &openedContext();
        m_models = std::make_unique<WindowModels>(*m_context, nullptr);
        ServerModel::WindowHooks hooks;
        hooks.showCmWindow = [this] { m_events.append(u"show"_s); };
        hooks.hideCmWindow = [this] { m_events.append(u"hide"_s); };
        hooks.minimizeWindow = [this] { m_events.append(u"minimize"_s); };
        hooks.closeWindow = [this] { m_events.append(u"close"_s); };
        hooks.dismissDialog = [this](const QString &tag) { m_events.append(u"dismiss "_s + tag); };
        model().setWindowHooks(hooks);
        // The model's first tick runs as soon as the core's options are in; let it pass.
        const QString start = model().serverPasswd();
        // The first tick replaces the initial password text. Waiting for that change keeps a late
        // tick from altering the model or sending signals in the middle of a test.
        ASSERT_TRUE(QTest::qWaitFor([&] { return model().serverPasswd() != start; }));
    }
    void TearDown() override
    {
        // The models use the context opened by the base class and have to go before its
        // TearDown(). After dropModels() this reset does nothing.
        m_models.reset();
        ModelTest::TearDown();
    }

    ServerModel &model() { return m_models->serverModel(); }
    ModelContext &context() { return *m_context; }
    // Ends the models early for tests of their clean-up; model() must not be called afterwards.
    void dropModels() { m_models.reset(); }
    QStringList &events() { return m_events; }

    /// Client ids in list order, checked against the tab keys.
    std::vector<int> ids()
    {
        std::vector<int> ids;
        const auto &tabs = model().tabController().tabs();
        EXPECT_EQ(tabs.size(), model().clients().size()) << "one tab per client";
        for (qsizetype i = 0; i < model().clients().size(); ++i) {
            const int id = model().clients()[i].id;
            ids.push_back(id);
            // With fewer tabs than clients the size check above has already failed. This test
            // keeps the loop from reading past the last tab while it still collects the ids.
            if (i < tabs.size()) {
                EXPECT_EQ(tabs[i].key, QString::number(id)) << "tab " << i << " is its client's";
            }
        }
        return ids;
    }

    void setOption(const QString &key, const QString &value)
    {
        testcore::resultOf(context().platformFFI().mainOps().mainSetOption(key, value));
    }

private:
    ModelContext *m_context = nullptr;
    std::unique_ptr<WindowModels> m_models;
    QStringList m_events;
};

// A second report for a pending id is merged into the entry: the new name is ignored and the
// privacy flag is taken over.
TEST_F(IncomingModel, APendingClientThatReportsAgainStaysOneEntry)
{
    model().addConnection(clientEvent("add_connection", record(1)));
    auto again = record(1);
    again["privacy_mode"] = true;
    again["name"] = "renamed";
    model().addConnection(clientEvent("add_connection", again));
    EXPECT_EQ(ids(), std::vector<int> {1});
    EXPECT_TRUE(model().clients()[0].privacyMode) << "only the privacy flag follows";
    EXPECT_EQ(model().clients()[0].name, u"user 1"_s);
    EXPECT_FALSE(model().cmHiddenTimer()) << "a pending client does not minimize the window";
}

// Accepting updates the entry in place, so client 1 stays ahead of client 2. It also dismisses
// that client's login dialog by its tag and starts the timer that minimizes the window.
TEST_F(IncomingModel, AnAcceptedClientKeepsItsPlaceAndTheWindowMinimizesLater)
{
    model().addConnection(clientEvent("add_connection", record(1)));
    model().addConnection(clientEvent("add_connection", record(2, false, "444555666")));
    model().addConnection(clientEvent("add_connection", record(1, true)));
    EXPECT_EQ(ids(), (std::vector<int> {1, 2}));
    EXPECT_TRUE(model().clients()[0].authorized);
    EXPECT_TRUE(events().contains(u"dismiss LOGIN1"_s));
    ASSERT_TRUE(model().cmHiddenTimer());
    // Stopping 1 ms short of the delay pins down the moment: nothing is minimized before it, and
    // the timer is gone once it has fired.
    clock().advance(ServerModel::kCmHideDelay - 1ms);
    EXPECT_FALSE(events().contains(u"minimize"_s));
    clock().advance(1ms);
    EXPECT_TRUE(events().contains(u"minimize"_s));
    EXPECT_FALSE(model().cmHiddenTimer());
}

// A removal with close false marks the entry as disconnected and keeps it; with close true the
// entry goes. An ended entry is replaced when the same peer returns under a new connection id.
TEST_F(IncomingModel, AReconnectingPeerReplacesItsEndedEntry)
{
    model().addConnection(clientEvent("add_connection", record(1, true, "777")));
    model().addConnection(clientEvent("add_connection", record(2, true, "888")));
    model().onClientRemove(removal(1, false));
    ASSERT_EQ(ids(), (std::vector<int> {1, 2}));
    EXPECT_TRUE(model().clients()[0].disconnected) << "ended, still listed";

    model().addConnection(clientEvent("add_connection", record(3, true, "777")));
    // The match is by peer id "777". The new entry goes to the end and does not take the old
    // place, hence 2, 3 and not 3, 2.
    EXPECT_EQ(ids(), (std::vector<int> {2, 3}));

    model().onClientRemove(removal(3, true));
    EXPECT_EQ(ids(), std::vector<int> {2});
}

TEST_F(IncomingModel, BrokenEventsChangeNothing)
{
    model().addConnection(clientEvent("add_connection", record(1)));
    // The spy starts after the good client was added, so the expected count of 0 covers just the
    // broken events.
    QSignalSpy changed(&model(), &ServerModel::changed);
    auto broken = record(2);
    broken.erase("peer_id");
    model().addConnection(clientEvent("add_connection", broken));
    model().addConnection({{u"client"_s, u"{not json"_s}});
    model().onClientRemove({{u"id"_s, u"one"_s}, {u"close"_s, u"true"_s}});
    model().updateVoiceCallState({{u"client"_s, u"[]"_s}});
    EXPECT_EQ(ids(), std::vector<int> {1});
    EXPECT_EQ(changed.count(), 0);
}

// A known client takes the new call state from the event. A record with an unknown id is ignored
// and not treated as a new connection.
TEST_F(IncomingModel, VoiceCallStateFollowsAKnownClientOnly)
{
    model().addConnection(clientEvent("add_connection", record(1, true)));
    auto calling = record(1, true);
    calling["incoming_voice_call"] = true;
    model().updateVoiceCallState(clientEvent("update_voice_call_state", calling));
    EXPECT_TRUE(model().clients()[0].incomingVoiceCall);
    model().updateVoiceCallState(clientEvent("update_voice_call_state", record(9, true)));
    EXPECT_EQ(ids(), std::vector<int> {1}) << "an unknown id adds no one";
}

// Bad entries inside a readable list are skipped one by one, but an answer that is no list at all
// leaves the clients as they were.
TEST_F(IncomingModel, ReloadingSkipsBrokenRecordsAndClosingAllEmptiesTheList)
{
    auto broken = record(5);
    broken.erase("name");
    // Of the four entries, one lacks its required name and one is a bare number, which leaves
    // clients 4 and 6.
    const nlohmann::json list = {record(4), broken, 17, record(6, true)};
    control().script("cm_get_clients_state", {{"value", list.dump()}});
    testcore::resultOf(model().updateClientState());
    EXPECT_EQ(ids(), (std::vector<int> {4, 6}));

    model().jumpTo(6);
    // Client 6 sits at index 1 because the skipped records leave no gap in the list.
    EXPECT_EQ(model().tabController().selected(), 1);
    model().jumpTo(99);
    EXPECT_EQ(model().tabController().selected(), 1) << "a missing client selects nothing";

    control().script("cm_get_clients_state", {{"value", "{\"not\": \"a list\"}"}});
    testcore::resultOf(model().updateClientState());
    EXPECT_EQ(ids(), (std::vector<int> {4, 6})) << "an unreadable list keeps the model";

    testcore::resultOf(model().closeAll());
    // One close request goes to the core for each of the two clients before the list is empty.
    EXPECT_EQ(control().calls("cm_close_connection").size(), 2u);
    EXPECT_TRUE(ids().empty());
}

// The authorized flag follows the core's answer. Straight after the call it is still false, so a
// request that fails would not show the client as accepted.
TEST_F(IncomingModel, AcceptingAClientTellsTheCore)
{
    model().addConnection(clientEvent("add_connection", record(8)));
    const QFuture<void> accepted = model().sendLoginResponse(8, true);
    EXPECT_FALSE(model().clients()[0].authorized) << "accepted once the core took it";
    testcore::resultOf(accepted);
    EXPECT_TRUE(model().clients()[0].authorized);
    EXPECT_EQ(control().lastArgs("cm_login_res")["connId"], 8);
    EXPECT_EQ(control().lastArgs("cm_login_res")["res"], true);
}

// Any one of the three settings is enough to hide the password behind "-". Clearing the setting
// must bring back the same temporary password and not a new one.
TEST_F(IncomingModel, ThePasswordIsHiddenWhileItMayNotBeUsed)
{
    const std::pair<const char *, const char *> hiding[] = {
        {"stop-service", "Y"},
        {"verification-method", "use-permanent-password"},
        {"approve-mode", "click"},
    };
    testcore::resultOf(model().updatePasswordModel());
    const QString temporary = model().serverPasswd();
    ASSERT_FALSE(temporary.isEmpty());
    // If the real password were "-" already, the checks below could not tell hidden from shown.
    ASSERT_NE(temporary, u"-"_s);
    for (const auto &[key, value] : hiding) {
        SCOPED_TRACE(key);
        setOption(QString::fromLatin1(key), QString::fromLatin1(value));
        testcore::resultOf(model().updatePasswordModel());
        EXPECT_EQ(model().serverPasswd(), u"-"_s);
        // The other two settings hide the password too, but they do not mean that the service is
        // stopped.
        EXPECT_EQ(model().serviceStopped(), std::string_view(key) == "stop-service");
        setOption(QString::fromLatin1(key), QString());
        testcore::resultOf(model().updatePasswordModel());
        EXPECT_EQ(model().serverPasswd(), temporary);
        EXPECT_FALSE(model().serviceStopped());
    }
}

// A renewal depends on a change between two readings of the length. The first reading has nothing
// to compare with, 6 to 8 is a change, and the second update after it reads 8 again and does
// nothing.
TEST_F(IncomingModel, AnEmptyPasswordKeepsWhatIsShownAndANewLengthRenewsThePasswordOnce)
{
    const QString shown = model().serverPasswd();
    control().script("main_get_temporary_password", {{"value", ""}}, 0);
    testcore::resultOf(model().updatePasswordModel());
    EXPECT_EQ(model().serverPasswd(), shown);

    setOption(u"temporary-password-length"_s, u"6"_s);
    testcore::resultOf(model().updatePasswordModel());
    EXPECT_TRUE(control().calls("main_update_temporary_password").empty())
        << "the first reading of the length only learns it";
    setOption(u"temporary-password-length"_s, u"8"_s);
    testcore::resultOf(model().updatePasswordModel());
    testcore::resultOf(model().updatePasswordModel());
    // The renewal is waited for separately, as the updates' own results do not show that it has
    // reached the core.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !control().calls("main_update_temporary_password").empty(); }));
    EXPECT_EQ(control().calls("main_update_temporary_password").size(), 1u);
}

// Both fetches bring the same id, so the second changes nothing and sends no signal. The digits
// are grouped in threes when the id is stored.
TEST_F(IncomingModel, TheIdIsStoredGroupedAndNotifiedOnce)
{
    control().script("main_get_my_id", {{"value", "123456789"}}, 2);
    QSignalSpy changed(&model(), &ServerModel::changed);
    testcore::resultOf(model().fetchID());
    testcore::resultOf(model().fetchID());
    EXPECT_EQ(model().serverId().text(), u"123 456 789"_s);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(IncomingModel, TheConnectionManagerClosesOnTheThirteenthEmptyTick)
{
    // The closing rule is tested on a context set to the cm type, with its own models; the
    // fixture's model stays as it is. The local `model` hides the fixture's function of that name.
    ModelContext &cm = openedContext(u"cm"_s);
    cm.setDesktopType(DesktopType::cm);
    WindowModels models(cm, nullptr);
    ServerModel &model = models.serverModel();
    int closed = 0;
    ServerModel::WindowHooks hooks;
    hooks.closeWindow = [&closed] { ++closed; };
    model.setWindowHooks(hooks);
    // The first tick runs at once, as the core's options are in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.zeroClientLengthCounter() == 1; }));
    // The counter changes after the core has answered, so the clock moves one period at a time and
    // each tick is waited for. Skipping ahead several periods could count fewer ticks than
    // expected.
    auto tick = [&](int expectedCount) {
        clock().advance(ServerModel::kTickPeriod);
        return QTest::qWaitFor([&] { return model.zeroClientLengthCounter() == expectedCount; });
    };
    for (int n = 2; n <= 5; ++n)
        ASSERT_TRUE(tick(n));
    // A tick that finds a client starts the count again.
    control().script("cm_check_clients_length", {{"value", nullptr}}, 1);
    model.addConnection(clientEvent("add_connection", record(1, true)));
    ASSERT_TRUE(tick(0));
    // With close true the entry is removed and not just marked as ended, so the list is empty
    // again and the next tick counts as 1.
    model.onClientRemove(removal(1, true));
    for (int n = 1; n <= ServerModel::kEmptyTicksToClose - 1; ++n)
        ASSERT_TRUE(tick(n));
    // By now 5 + 12 empty ticks have passed, more than 13 in total. That the window is still open
    // shows the five before the client do not count.
    EXPECT_EQ(closed, 0);
    ASSERT_TRUE(tick(ServerModel::kEmptyTicksToClose));
    EXPECT_EQ(closed, 1) << "closed on the 13th empty tick in a row";
}

TEST_F(IncomingModel, TheTickEndsWithItsSession)
{
    clock().advance(ServerModel::kTickPeriod);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !control().calls("main_get_connect_status").empty(); }));
    // Other timers may be pending on the same clock, so the test looks for a drop of one and not
    // for zero.
    const int pending = clock().pendingTimers();
    dropModels();
    EXPECT_EQ(clock().pendingTimers(), pending - 1) << "the model's tick went with it";
}

// The error text is compared with the last one: a new text and its clearing are each announced,
// while reading the same text again is not.
TEST_F(IncomingModel, AnUnreadableStoreReachesTheMainErrorAndClearsWhenMended)
{
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    std::filesystem::create_directories(folder / "local.json"); // a folder where a file should be
    // The core is pointed at a data folder in which local.json is a directory, so the store cannot
    // be read as a file.
    control().request({{"cmd", "dataDir"}, {"path", folder.string()}});
    QSignalSpy changed(&model(), &ServerModel::changed);

    testcore::resultOf(model().updateMainError());
    EXPECT_TRUE(model().mainError().contains(u"local.json"_s)) << model().mainError().toStdString();
    ASSERT_EQ(changed.size(), 1);

    testcore::resultOf(model().updateMainError());
    EXPECT_EQ(changed.size(), 1) << "the same text is not announced again";

    std::filesystem::remove(folder / "local.json");
    // The stores are opened afresh.
    control().request({{"cmd", "dataDir"}, {"path", folder.string()}});
    testcore::resultOf(model().updateMainError());
    EXPECT_EQ(model().mainError(), QString());
    // The first signal was the error appearing, the second is the error going away.
    EXPECT_EQ(changed.size(), 2);
}
