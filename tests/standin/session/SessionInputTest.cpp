// Input reaches the demo peer in the order it was sent; malformed messages are refused; a peer
// restart drops the connection until the application reconnects.

#include <QTest>

#include "DemoSession.h"
#include "QuorvaneSessionOps.h"

using namespace Qt::StringLiterals;
using nlohmann::json;

// Reads back what the peer recorded for a session over the control channel, apart from the
// session's own event stream. An entry carries the operation's name in op and its arguments in
// args.
class SessionInput : public CoreTest
{
protected:
    json inputOf(const DemoSession &session)
    {
        return control().request({{"cmd", "demoInput"},
            {"sessionId", session.id().toString(QUuid::WithoutBraces).toStdString()}})["input"];
    }
};

TEST_F(SessionInput, InputArrivesInTheOrderItWasSent)
{
    // The session is added but not started; its input is recorded all the same.
    DemoSession session(core());
    ASSERT_EQ(session.add(), QString());
    const QUuid id = session.id();
    // Not awaited, as the input paths send them.
    sessionOps().sessionSendMouse(id, uR"({"type":"down","buttons":"left","x":"10","y":"20"})"_s);
    sessionOps().sessionHandleUiKeyEvent(id, u"a"_s, 4, 2, true);
    sessionOps().sessionHandleUiRawKeyEvent(id, u"a"_s, 65, 30, 0, false);
    sessionOps().sessionInputKey(id, u"VK_A"_s, false, true, false, true, false, false);
    sessionOps().sessionSendMouse(id, uR"({"type":"up","buttons":"left","x":"10","y":"20"})"_s);
    sessionOps().sessionSendPointer(id, uR"({"k":"touch","v":{"t":"scale","v":1000}})"_s);
    sessionOps().sessionInputString(id, u"héllo"_s);
    sessionOps().sessionEnterOrLeave(id, true);
    sessionOps().sessionCtrlAltDel(id);
    // The one awaited call. It is queued last on the session's worker, so once it finishes the
    // calls queued before it have been handled and the record can be read.
    testcore::waitFor(sessionOps().sessionLockScreen(id));

    // The synchronous enter arrives at once, the others in their order on the session's worker.
    json input = json::array();
    // The enter call can land anywhere among the queued ones, so it is taken out and checked by
    // itself; the remaining nine must match exactly.
    bool entered = false;
    for (const json &entry : inputOf(session)) {
        if (entry["op"] == "session_enter_or_leave")
            entered = entry["args"]["enter"];
        else
            input.push_back(entry);
    }
    EXPECT_TRUE(entered);
    std::vector<std::string> ops;
    for (const json &entry : input)
        ops.push_back(entry["op"]);
    const std::vector<std::string> expected
        = {"session_send_mouse", "session_handle_ui_key_event", "session_handle_ui_raw_key_event",
            "session_input_key", "session_send_mouse", "session_send_pointer",
            "session_input_string", "session_ctrl_alt_del", "session_lock_screen"};
    EXPECT_EQ(ops, expected);
    // Two entries share the name session_send_mouse, so the names alone would not reveal a swap.
    // The types at positions 0 and 4 tell press from release.
    EXPECT_EQ(input[0]["args"]["msg"]["type"], "down");
    EXPECT_EQ(input[4]["args"]["msg"]["type"], "up");
    EXPECT_EQ(input[1]["args"],
        (json {{"character", "a"}, {"usbHid", 4}, {"lockModes", 2}, {"downOrUp", true}}));
    EXPECT_EQ(input[6]["args"]["value"], "héllo");
}

TEST_F(SessionInput, MalformedMessagesAreRefusedNotPassedOn)
{
    DemoSession session(core());
    ASSERT_EQ(session.add(), QString());
    // Three ways to be malformed: no JSON at all, valid JSON that is an array instead of an
    // object, and an object cut off after its key.
    for (const QString &message : {u"not json"_s, u"[1,2]"_s, u"{\"type\":"_s}) {
        SCOPED_TRACE(message.toStdString());
        EXPECT_TRUE(failureOf(sessionOps().sessionSendMouse(session.id(), message))
                        .contains(u"INVALID_ARGUMENT"_s));
        EXPECT_TRUE(failureOf(sessionOps().sessionSendPointer(session.id(), message))
                        .contains(u"INVALID_ARGUMENT"_s));
    }
    // Six refused calls, two per message, must leave no entry behind.
    EXPECT_TRUE(inputOf(session).empty());
}

TEST_F(SessionInput, ARestartedPeerComesBackOnReconnect)
{
    control().config({{"demo-displays", "320x240"}, {"demo-fps", "50"}});
    DemoSession session(core());
    ASSERT_EQ(session.add(), QString());
    session.start();
    ASSERT_TRUE(session.waitForFrameNotices(0, 1));

    testcore::waitFor(sessionOps().sessionRestartRemoteDevice(session.id()));
    // After "connecting" and the waiting notice.
    EXPECT_EQ(session.waitForEvent("msgbox", 3)["type"], "restarting");
    EXPECT_EQ(sessionOps().sessionGetRgbaSize(session.id(), 0), 0u) << "the connection dropped";

    testcore::waitFor(sessionOps().sessionReconnect(session.id(), false));
    // The stream's history still holds the peer_info of the first connection, so the reconnect is
    // proved by the second.
    EXPECT_TRUE(session.waitForEvent("peer_info", 2).is_object());
    // Notice 1 dates from before the restart, and its frame was not released with nextFrame. A
    // second notice therefore shows that the reconnect does not wait for that old release.
    ASSERT_TRUE(session.waitForFrameNotices(0, 2));
    EXPECT_FALSE(session.streamEnded()) << "a reconnect keeps the stream";
}
