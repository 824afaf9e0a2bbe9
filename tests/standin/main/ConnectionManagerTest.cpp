// The connection-manager family against the demo incoming client.

#include "AppEventRecorder.h"
#include "QuorvaneCmOps.h"
#include "QuorvaneGeneralOps.h"
#include "StandinFixture.h"

using namespace Qt::StringLiterals;

// Exercises the local side of incoming connections: accepting, permissions, chat, voice calls,
// elevation and closing. A visitor is made through the control channel, the cm operations act on
// its id, and the result is read from the client list or from events on the cm stream. The
// recorder opens before the action whose event is awaited. Its counts are cumulative, so waiting
// for event 2 or 3 of a name means the one caused by the latest step. Ids are numbers in the
// client list but text in events.
class ConnectionManager : public StandinTest
{
protected:
    /// A visitor connects; answers its connection id.
    int connect(const nlohmann::json &fields = nlohmann::json::object())
    {
        // The fields are copied so that the command can be added. With no fields given, the
        // visitor arrives unauthorized and waits for cmLoginRes.
        nlohmann::json request = fields;
        request["cmd"] = "cmConnect";
        return control().request(request)["id"].get<int>();
    }

    nlohmann::json clients()
    {
        return nlohmann::json::parse(testcore::resultOf(cmOps().cmGetClientsState()).toStdString());
    }

    // Answers JSON null when no client has that id, which is how tests see a removal. Reading a
    // field of that null gives null again, so a comparison with true or false fails without
    // throwing.
    nlohmann::json client(int id)
    {
        for (const auto &c : clients()) {
            if (c["id"] == id)
                return c;
        }
        return nullptr;
    }
};

TEST_F(ConnectionManager, TheDemoClientArrivesOnTheConnectionManagersStream)
{
    AppEventRecorder cm(generalOps(), u"cm"_s);
    AppEventRecorder main(generalOps(), u"main"_s);
    // Elevation is made available before the visitor connects, because the show_elevation event is
    // expected to follow the connection.
    control().config({{"can-elevate", "1"}});

    const int id = connect({{"name", "Ann"}, {"peer_id", "555000111"}});
    const auto added = cm.waitFor("add_connection");
    ASSERT_TRUE(added.is_object());
    // The client record is JSON text within the event, so it is parsed a second time before its
    // fields can be read.
    const auto record = nlohmann::json::parse(added["client"].get<std::string>());
    EXPECT_EQ(record["id"], id);
    EXPECT_EQ(record["name"], "Ann");
    EXPECT_EQ(record["authorized"], false) << "waits for the local user";
    // Only the presence of these keys is checked here, not their values, so a field dropped from
    // the record is reported by name.
    for (const char *key : {"id", "authorized", "is_file_transfer", "is_view_camera", "is_terminal",
             "port_forward", "name", "avatar", "peer_id", "keyboard", "clipboard", "audio", "file",
             "restart", "recording", "block_input", "privacy_mode", "disconnected", "from_switch",
             "in_voice_call", "incoming_voice_call"})
        EXPECT_TRUE(record.contains(key)) << key;
    EXPECT_EQ(cm.waitFor("show_elevation")["show"], "true");
    EXPECT_TRUE(main.named("add_connection").empty())
        << "the main window is not the connection manager";

    EXPECT_EQ(clients().size(), 1u);
    EXPECT_EQ(testcore::resultOf(cmOps().cmGetClientsLength()), 1u);
    // With one client, a check against 1 gives no value, and a check against 0 gives a text.
    EXPECT_EQ(testcore::resultOf(cmOps().cmCheckClientsLength(1)), std::nullopt);
    EXPECT_TRUE(testcore::resultOf(cmOps().cmCheckClientsLength(0)).has_value())
        << "a mismatch is a text";
}

TEST_F(ConnectionManager, DecisionsChangeTheClientAndEndConnections)
{
    AppEventRecorder cm(generalOps(), u"cm"_s);
    // Two visitors are connected so that accepting one and refusing the other can be told apart by
    // id.
    const int accepted = connect();
    const int refused = connect();

    testcore::resultOf(cmOps().cmLoginRes(accepted, true));
    EXPECT_EQ(client(accepted)["authorized"], true);
    testcore::resultOf(cmOps().cmSwitchPermission(accepted, u"keyboard"_s, false));
    EXPECT_EQ(client(accepted)["keyboard"], false);
    // An unknown permission name ends in an error rather than being ignored.
    EXPECT_TRUE(testcore::errorOf(cmOps().cmSwitchPermission(accepted, u"everything"_s, true)));

    testcore::resultOf(cmOps().cmLoginRes(refused, false));
    // Refusing a visitor takes the record out of the list at once, unlike a visitor leaving, whose
    // record stays.
    EXPECT_TRUE(client(refused).is_null());
    const auto removed = cm.waitFor("on_client_remove");
    EXPECT_EQ(removed["id"], std::to_string(refused));
    EXPECT_EQ(removed["close"], "true");

    testcore::resultOf(cmOps().cmCloseConnection(accepted));
    // The count of 2 skips the removal of the refused visitor, which is already recorded and would
    // satisfy a plain wait.
    EXPECT_EQ(cm.waitFor("on_client_remove", 2)["id"], std::to_string(accepted));
    EXPECT_EQ(testcore::resultOf(cmOps().cmGetClientsLength()), 0u);
}

TEST_F(ConnectionManager, AVisitorWhoLeftStaysUntilClosed)
{
    AppEventRecorder cm(generalOps(), u"cm"_s);
    const int id = connect({{"authorized", true}});
    testcore::resultOf(cmOps().cmRemoveDisconnectedConnection(id));
    EXPECT_FALSE(client(id).is_null()) << "still connected: not removed";

    control().request({{"cmd", "cmDisconnect"}, {"id", id}});
    const auto left = cm.waitFor("on_client_remove");
    // Here close is "false": the visitor is gone but the record stays, marked disconnected, until
    // it is removed explicitly.
    EXPECT_EQ(left["close"], "false");
    EXPECT_EQ(client(id)["disconnected"], true);

    testcore::resultOf(cmOps().cmRemoveDisconnectedConnection(id));
    EXPECT_EQ(testcore::resultOf(cmOps().cmGetClientsLength()), 0u);
}

TEST_F(ConnectionManager, ChatAndVoiceCalls)
{
    AppEventRecorder cm(generalOps(), u"cm"_s);
    const int id = connect({{"authorized", true}});

    testcore::resultOf(cmOps().cmSendChat(id, u"hello"_s));
    const auto reply = cm.waitFor("chat_server_mode");
    EXPECT_EQ(reply["id"], std::to_string(id));
    EXPECT_EQ(reply["text"], "Received: hello");
    control().request({{"cmd", "cmChat"}, {"id", id}, {"text", "are you there?"}});
    EXPECT_EQ(cm.waitFor("chat_server_mode", 2)["text"], "are you there?");
    // Only one client exists, so an id 100 higher belongs to nobody and the message must fail.
    EXPECT_TRUE(testcore::errorOf(cmOps().cmSendChat(id + 100, u"nobody"_s)));

    // The call goes through three state updates: ringing, accepted and closed. Each wait below
    // asks for the next count, since an earlier update would show the previous state.
    control().request({{"cmd", "cmVoiceCall"}, {"id", id}});
    cm.waitFor("on_voice_call_incoming");
    auto state
        = nlohmann::json::parse(cm.waitFor("update_voice_call_state")["client"].get<std::string>());
    EXPECT_EQ(state["incoming_voice_call"], true);

    testcore::resultOf(cmOps().cmHandleIncomingVoiceCall(id, true));
    state = nlohmann::json::parse(
        cm.waitFor("update_voice_call_state", 2)["client"].get<std::string>());
    EXPECT_EQ(state["in_voice_call"], true);
    EXPECT_EQ(state["incoming_voice_call"], false);
    cm.waitFor("on_voice_call_started");

    testcore::resultOf(cmOps().cmCloseVoiceCall(id));
    state = nlohmann::json::parse(
        cm.waitFor("update_voice_call_state", 3)["client"].get<std::string>());
    EXPECT_EQ(state["in_voice_call"], false);
    cm.waitFor("on_voice_call_closed");
}

TEST_F(ConnectionManager, TheClickGuardSeesTheClickOfTheClientThatWasChecked)
{
    const int id = connect({{"authorized", true}});
    const int other = connect({{"authorized", true}});
    const double noted = 1700000000000.0;
    // As the window decides: the click runs only when the noted time is more than 120 ms later.
    auto guardLetsThrough = [&](int checked) {
        // The check chooses the client whose last click the next read reports, so the two calls
        // must stay in this order and be repeated for each client.
        testcore::resultOf(cmOps().cmCheckClickTime(checked));
        return noted - testcore::resultOf(cmOps().cmGetClickTime()) > 120;
    };

    EXPECT_TRUE(guardLetsThrough(id)) << "no remote click yet: 0";
    // The limit itself does not pass: a difference of 120 is not more than 120, so the click is
    // held back, while 121 lets it through. A difference of 5 is well inside the guarded time.
    const std::pair<double, bool> rows[]
        = {{noted - 120, false}, {noted - 121, true}, {noted - 5, false}};
    for (const auto &[clickAt, runs] : rows) {
        SCOPED_TRACE(noted - clickAt);
        control().request({{"cmd", "cmRemoteClick"}, {"id", id}, {"atMs", clickAt}});
        EXPECT_EQ(guardLetsThrough(id), runs);
        // This client has never clicked, so its time is 0 and the difference is the whole noted
        // time, far above 120.
        EXPECT_TRUE(guardLetsThrough(other)) << "another client's click does not count";
    }
    // Without atMs the click takes the current time, which has to be later than the fixed noted
    // value.
    control().request({{"cmd", "cmRemoteClick"}, {"id", id}});
    testcore::resultOf(cmOps().cmCheckClickTime(id));
    EXPECT_GT(testcore::resultOf(cmOps().cmGetClickTime()), noted) << "now, in ms since the epoch";
}

TEST_F(ConnectionManager, ConfigurationAndElevation)
{
    // The answer is the text "true" or "false", even though the setting below is given as "1".
    EXPECT_EQ(testcore::resultOf(cmOps().cmGetConfig(u"hide_cm"_s)), u"false"_s);
    EXPECT_FALSE(cmOps().cmCanElevate());
    control().config({{"hide-cm", "1"}, {"can-elevate", "1"}, {"elevate-fails", "1"}});
    EXPECT_EQ(testcore::resultOf(cmOps().cmGetConfig(u"hide_cm"_s)), u"true"_s);
    EXPECT_TRUE(cmOps().cmCanElevate());

    AppEventRecorder cm(generalOps(), u"cm"_s);
    const int id = connect();
    // The first offer is awaited here so that the count of 2 further down can only mean the offer
    // made after the failed elevation.
    cm.waitFor("show_elevation");
    testcore::resultOf(cmOps().cmLoginRes(id, true));
    EXPECT_TRUE(testcore::errorOf(cmOps().cmElevatePortable(id)));
    EXPECT_EQ(cm.waitFor("show_elevation", 2)["show"], "true") << "offered again after a refusal";

    EXPECT_TRUE(testcore::errorOf(cmOps().cmSwitchBack(id))) << "not a switched connection";
    // Only a visitor marked from_switch can be switched back, and doing so also ends its
    // connection and drops its record.
    const int switched = connect({{"from_switch", true}, {"authorized", true}});
    testcore::resultOf(cmOps().cmSwitchBack(switched));
    EXPECT_TRUE(client(switched).is_null());
}

TEST_F(ConnectionManager, TheDemoClientConnectsByItselfWhenAsked)
{
    // The recorder must be listening before cmInit, because the visitor connects on its own
    // shortly afterwards.
    AppEventRecorder cm(generalOps(), u"cm"_s);
    control().config({{"cm-demo-client", "1"}, {"cm-demo-client-delay-ms", "10"}});
    testcore::resultOf(cmOps().cmInit());
    EXPECT_TRUE(cm.waitFor("add_connection").is_object());
}

TEST_F(ConnectionManager, MalformedDemoRequestsAreRefused)
{
    for (const nlohmann::json &fields : {nlohmann::json {{"colour", "red"}},
             nlohmann::json {{"authorized", "yes"}}, nlohmann::json {{"id", 7}}}) {
        SCOPED_TRACE(fields.dump());
        nlohmann::json request = fields;
        request["cmd"] = "cmConnect";
        EXPECT_FALSE(tryControl(request)["ok"]);
    }
    // A refused request must not leave a half-made client behind.
    EXPECT_TRUE(clients().empty());
}
