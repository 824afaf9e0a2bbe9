// The session event dispatcher, row by row: every event name it knows goes through a live
// session's stream on the stand-in core, and each row is checked for what it does.

#include <functional>

#include <QClipboard>
#include <QGuiApplication>

#include "LiveSession.h"
#include "LogCapture.h"
#include "QuorvaneMainOps.h"
#include "binding/PlatformFFI.h"
#include "models/cm/ServerModel.h"
#include "models/cursor/CursorModel.h"
#include "models/frames/QualityMonitorModel.h"
#include "models/frames/RecordingModel.h"
#include "models/session/ElevationModel.h"
#include "models/session/SessionEventDispatcher.h"
#include "models/shortcuts/ShortcutModel.h"
#include "models/window/WindowModels.h"

using namespace Qt::StringLiterals;
using json = nlohmann::json;

namespace {

// One event of the table. The name has three uses: it becomes the event's "name" key, the ending
// of the test's name, and the entry that is compared with the dispatcher's own list of names.
struct Row {
    std::string name;
    /// The event's other keys.
    json keys = json::object();
    // May be left empty, as the test body asks before calling it. It runs before the log capture
    // is made, so what it delivers to set the scene does not count in the log checks.
    std::function<void(LiveSession &)> prepare;
    // Must be set in each row: the test body calls it without asking, and an empty std::function
    // throws.
    std::function<void(LiveSession &, const LogCapture &)> check;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of Row. Without it a failure shows the row as raw bytes.
void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.name;
}

// Makes the check for rows whose event must lead to exactly one call on the file model. The lambda
// keeps the pointer and not a copy of the text, and it runs long after the table is built, so pass
// a string literal.
std::function<void(LiveSession &, const LogCapture &)> filesGot(const char *call)
{
    return [call](LiveSession &s, const LogCapture &) {
        // The size is asserted before front() is read, because front() on an empty list is
        // undefined. A failed ASSERT leaves this lambda only; the test body still goes on to its
        // last expectation.
        ASSERT_EQ(s.files.calls.size(), 1) << s.files.calls.join(u' ').toStdString();
        // The added bracket ends the name, so a longer method name with the same beginning does
        // not pass.
        EXPECT_TRUE(s.files.calls.front().startsWith(QLatin1StringView(call) + u'('));
        // Rows that use this helper must carry the key path with the value /tmp, or this line
        // fails.
        EXPECT_TRUE(s.files.calls.front().contains("\"path\":\"/tmp\""_L1)) << "the whole event";
    };
}

// Makes the check for rows that end in one chat call. The whole list is compared, so a second call
// fails as well, and the text must include the arguments as recorded, as in "receive(7, hi
// there)".
std::function<void(LiveSession &, const LogCapture &)> chatGot(const char *call)
{
    return [call](LiveSession &s, const LogCapture &) {
        EXPECT_EQ(s.chat.calls, QStringList {QLatin1StringView(call)});
    };
}

/// The incoming-connection model took the event: a broken client record leaves its line.
std::function<void(LiveSession &, const LogCapture &)> clientModelLogged(const char *line)
{
    // Exactly one line must match; on a failure every captured line is printed to show what came
    // instead.
    return [line](LiveSession &, const LogCapture &log) {
        EXPECT_EQ(log.matching(QLatin1StringView(line)).size(), 1)
            << log.lines().join(u'\n').toStdString();
    };
}

// The table is a static inside the function, so it is built on first use and does not depend on
// the order in which static objects are set up. Both the parameterised suite and the coverage test
// read it through here.
const std::vector<Row> &rows()
{
    // The rows must stand in the order of SessionEventDispatcher::eventNames(), since
    // TheTableCoversEveryNameInOrder compares the two lists entry by entry. A new event goes into
    // the same place in both.
    static const std::vector<Row> table = {
        {"msgbox",
            {{"type", "error"}, {"title", "Connection Error"}, {"text", "Reset by peer"},
                {"link", ""}},
            {},
            [](LiveSession &s, const LogCapture &) {
                // Asserted, not expected, because the next line takes a reference to the first
                // box.
                ASSERT_EQ(s.dialogs().boxes.size(), 1);
                const MsgBoxRequest &box = s.dialogs().boxes.front().request;
                // The event carries no session id; the request gets it from the session whose
                // stream delivered the event.
                EXPECT_EQ(box.sessionId, s.ffi().sessionIdText());
                EXPECT_EQ(box.type, u"error"_s);
                EXPECT_EQ(box.title, u"Connection Error"_s);
                EXPECT_EQ(box.text, u"Reset by peer"_s);
            }},
        {"toast", {{"text", "Recording started"}}, {},
            [](LiveSession &s, const LogCapture &) {
                EXPECT_TRUE(s.services().toasts.contains(u"Recording started"_s));
            }},
        {"set_multiple_windows_session", {{"windows_sessions", "[]"}}, {},
            [](LiveSession &s, const LogCapture &) {
                // The recorded text is the dialog's name, its title and then the event's
                // "windows_sessions" value, here "[]".
                EXPECT_EQ(s.dialogs().connectionDialogs,
                    QStringList {
                        u"showWindowsSessionsDialog Multiple Windows sessions found []"_s});
            }},
        {"peer_info",
            {{"version", "1.4.0"}, {"platform", "Linux"}, {"current_display", "1"},
                {"displays",
                    R"([{"x":0,"y":0,"width":1920,"height":1080},{"x":1920,"y":0,"width":1280,"height":720}])"},
                {"resolutions", "[]"}},
            {},
            [](LiveSession &s, const LogCapture &) {
                // The displays arrive as JSON text inside the event, not as a nested array, so a
                // count of 2 shows that this inner text was parsed too.
                EXPECT_EQ(s.model().peerInfo().displays.size(), 2);
                EXPECT_EQ(s.model().currentDisplay(), 1);
                EXPECT_TRUE(s.model().isPeerLinux());
                // The current display is kept twice, in the model and in the registry under the
                // peer's id. Both must follow the event.
                EXPECT_EQ(
                    CurrentDisplayState::find(s.context().registry(), LiveSession::kPeer)->value(),
                    1);
                // The cached copy of the peer information leaves out the resolutions but keeps
                // other keys, such as the version.
                EXPECT_FALSE(s.model().cachedPeerData().peerInfo.contains("resolutions"_L1));
                EXPECT_EQ(
                    s.model().cachedPeerData().peerInfo.value("version"_L1).toString(), u"1.4.0"_s);
            }},
        {"sync_peer_info",
            {{"displays",
                R"([{"width":800,"height":600},{"width":800,"height":600},{"width":640,"height":480}])"}},
            {},
            [](LiveSession &s, const LogCapture &) {
                // Two of the three displays are equal in size; the count of 3 shows that equal
                // entries are not merged.
                EXPECT_EQ(s.model().peerInfo().displays.size(), 3);
                // The cached copy must take the new list as well, or a replay of it would bring
                // back old displays. Only the third display has the number 640, so finding it
                // proves that the whole list was stored.
                EXPECT_TRUE(s.model()
                                .cachedPeerData()
                                .peerInfo.value("displays"_L1)
                                .toString()
                                .contains("640"_L1));
            }},
        {"sync_platform_additions", {{"platform_additions", R"({"is_wayland":true})"}}, {},
            [](LiveSession &s, const LogCapture &) {
                // The additions are parsed for the model, while the cached copy below keeps them
                // as the text that arrived.
                EXPECT_TRUE(s.model().peerInfo().platformAdditions.value("is_wayland"_L1).toBool());
                EXPECT_EQ(
                    s.model().cachedPeerData().peerInfo.value("platform_additions"_L1).toString(),
                    uR"({"is_wayland":true})"_s);
            }},
        {"connection_ready", {{"secure", "true"}, {"direct", "false"}, {"stream_type", "TCP"}}, {},
            [](LiveSession &s, const LogCapture &) {
                const ConnectionType *type
                    = ConnectionTypeState::find(s.context().registry(), LiveSession::kPeer);
                // Secure but not direct gives the secure relay icon. With both true the icon is
                // assets/secure.svg, as the replay of a moved tab shows in the session object's
                // tests.
                EXPECT_EQ(type->iconPath(), u"assets/secure_relay.svg"_s);
                EXPECT_EQ(type->streamType(), u"TCP"_s);
                EXPECT_EQ(s.model().secure(), true);
                EXPECT_EQ(s.model().direct(), false);
                EXPECT_EQ(s.model().cachedPeerData().streamType, u"TCP"_s);
            }},
        {"switch_display",
            {{"display", "1"}, {"x", "1920"}, {"y", "0"}, {"width", "1280"}, {"height", "720"}},
            [](LiveSession &s) {
                // Two displays must exist before a switch to display 1. The second starts at
                // 1024x768 without a position, so the rectangle checked afterwards, 1920,0 with
                // 1280x720, can only come from the switch event.
                s.deliver({{"name", "peer_info"}, {"current_display", "0"},
                    {"displays", R"([{"width":1920,"height":1080},{"width":1024,"height":768}])"}});
            },
            [](LiveSession &s, const LogCapture &) {
                EXPECT_EQ(s.model().currentDisplay(), 1);
                EXPECT_EQ(s.model().peerInfo().displays[1].rect(), QRect(1920, 0, 1280, 720));
                EXPECT_EQ(
                    CurrentDisplayState::find(s.context().registry(), LiveSession::kPeer)->value(),
                    1);
            }},
        {"cursor_id", {{"id", "17"}}, {},
            [](LiveSession &s, const LogCapture &) {
                // The id goes to the cursor model and, separately, into the session model's last
                // cursor event.
                EXPECT_EQ(s.ffi().cursorModel().id(), u"17"_s);
                EXPECT_EQ(s.model().lastCursorId().value("id"_L1).toString(), u"17"_s)
                    << "kept for a window the tab may move to";
            }},
        {"cursor_position", {{"x", "10"}, {"y", "20"}}, {},
            [](LiveSession &s, const LogCapture &) {
                // The coordinates arrive as text and must become numbers.
                EXPECT_EQ(s.ffi().cursorModel().offset(), QPointF(10, 20));
            }},
        {"clipboard", {{"content", "copied on the peer"}}, {},
            [](LiveSession &, const LogCapture &) {
                // The clipboard belongs to the whole application and outlives this test, so a
                // later test that reads it has to set its own starting text.
                EXPECT_EQ(QGuiApplication::clipboard()->text(), u"copied on the peer"_s);
            }},
        {"permission", {{"keyboard", "false"}, {"clipboard", "true"}}, {},
            [](LiveSession &s, const LogCapture &log) {
                // One event updates the permission object, its map of all permissions and the
                // keyboard entry in the registry; each is checked because they are separate
                // stores.
                EXPECT_FALSE(s.model().peerPermissions().keyboard());
                EXPECT_EQ(s.model().peerPermissions().all().value(u"clipboard"_s), true);
                EXPECT_FALSE(KeyboardEnabledState::find(s.context().registry(), LiveSession::kPeer)
                                 ->value());
                // nlohmann::json keeps object keys sorted, so clipboard is logged before keyboard
                // although the row names keyboard first.
                EXPECT_EQ(
                    log.matching(u"updatePermission: {clipboard: true, keyboard: false}"_s).size(),
                    1);
            }},
        {"chat_client_mode", {{"text", "hello"}}, {}, chatGot("receive(-1, hello)")},
        {"chat_server_mode", {{"id", "7"}, {"text", "hi there"}}, {},
            chatGot("receive(7, hi there)")},
        {"terminal_response", {{"terminal_id", "3"}, {"type", "data"}}, {},
            [](LiveSession &s, const LogCapture &) {
                // Only the forwarding is checked here. Which terminal a response reaches by its id
                // is tested in TerminalResponsesReachTheirTerminal.
                ASSERT_EQ(s.terminal.calls.size(), 1);
                EXPECT_TRUE(s.terminal.calls.front().startsWith("handleTerminalResponse("_L1));
            }},
        {"file_dir", {{"path", "/tmp"}}, {}, filesGot("receiveFileDir")},
        {"empty_dirs", {{"path", "/tmp"}}, {}, filesGot("receiveEmptyDirs")},
        {"job_progress", {{"path", "/tmp"}}, {}, filesGot("tryUpdateJobProgress")},
        {"job_done", {{"path", "/tmp"}}, {},
            [](LiveSession &s, const LogCapture &) {
                // This row cannot use filesGot, which demands a single call. The order counts as
                // well: the job is marked done before the refresh.
                ASSERT_EQ(s.files.calls.size(), 2);
                EXPECT_TRUE(s.files.calls[0].startsWith("jobDone("_L1));
                EXPECT_EQ(s.files.calls[1], u"refreshAll"_s)
                    << "a finished job asks for both panes again";
            }},
        {"job_error", {{"path", "/tmp"}}, {}, filesGot("handleJobError")},
        {"override_file_confirm", {{"path", "/tmp"}}, {}, filesGot("postOverrideFileConfirm")},
        {"load_last_job", {{"path", "/tmp"}}, {}, filesGot("loadLastJob")},
        {"update_folder_files", {{"path", "/tmp"}}, {}, filesGot("updateFolderFiles")},
        {"add_connection", {{"client", "{}"}}, {},
            clientModelLogged("Failed to call loginRequest,error:")},
        {"on_client_remove", {{"id", "one"}}, {},
            clientModelLogged("onClientRemove failed,error:")},
        {"update_quality_status", {{"speed", "1MB/s"}}, {},
            [](LiveSession &s, const LogCapture &) {
                EXPECT_EQ(s.ffi().qualityMonitorModel().data().speed, u"1MB/s"_s);
            }},
        {"update_block_input_state", {{"input_state", "on"}}, {},
            [](LiveSession &s, const LogCapture &) {
                // The state is sent as the word "on", not as "true", and is stored as a bool.
                EXPECT_TRUE(
                    BlockInputState::find(s.context().registry(), LiveSession::kPeer)->value());
            }},
        {"update_privacy_mode", {{"ignored", "x"}},
            [](LiveSession &s) {
                // The event brings no state of its own, so the answers come from the core and have
                // to be scripted first. The toggle is on and no implementation is named, which
                // leads to the fallback name.
                s.control().script("session_get_toggle_option_sync", {{"value", true}});
                s.control().script("session_get_option", {{"value", nullptr}});
            },
            [](LiveSession &s, const LogCapture &) {
                EXPECT_EQ(
                    PrivacyModeState::find(s.context().registry(), LiveSession::kPeer)->value(),
                    u"privacy_mode_impl_mag"_s)
                    << "the default implementation when the core names none";
            }},
        {"show_elevation", {{"show", "true"}}, {},
            [](LiveSession &s, const LogCapture &) {
                // This state lives in the window's server model, which the window's sessions
                // share, and not in the session object.
                EXPECT_TRUE(s.context().windowModels().serverModel().showElevation());
            }},
        {"cancel_msgbox", {{"tag", "relay-hint"}}, {},
            [](LiveSession &s, const LogCapture &) {
                // The tag is prefixed with the session's id, so a dismissal cannot hit a box of
                // another session that uses the same tag.
                EXPECT_EQ(s.dialogs().dismissedTags,
                    QStringList {s.ffi().sessionIdText() + u"-relay-hint"_s});
            }},
        {"switch_back", {{"peer_id", "123456789"}}, {},
            [](LiveSession &s, const LogCapture &) {
                // The event names this session's own peer, which is the condition for acting on
                // it. SwitchBackClosesOnlyThisSessionsOwnTab covers a different id and a missing
                // one.
                EXPECT_EQ(s.control().calls("session_switch_sides").size(), 1u);
                EXPECT_EQ(s.sessionWindow().closedConnections, QStringList {LiveSession::kPeer});
            }},
        {"portable_service_running", {{"running", "true"}}, {},
            [](LiveSession &s, const LogCapture &) {
                EXPECT_TRUE(s.ffi().elevationModel().running());
            }},
        {"on_url_scheme_received", {{"url", "close"}}, {},
            [](LiveSession &s, const LogCapture &) {
                // The same "close" does close the sub windows when it comes app-wide, as
                // LinksComeOnlyFromTheAppWideStream shows. Here both counters must stay at zero.
                EXPECT_EQ(s.sessionWindow().subWindowsClosed, 0)
                    << "links come only from the app-wide stream";
                EXPECT_EQ(s.sessionWindow().windowsOnTop, 0);
            }},
        {"on_voice_call_waiting", {}, {}, chatGot("onVoiceCallWaiting")},
        {"on_voice_call_started", {}, {}, chatGot("onVoiceCallStarted")},
        {"on_voice_call_closed", {}, {}, chatGot("onVoiceCallClosed")},
        {"on_voice_call_incoming", {}, {}, chatGot("onVoiceCallIncoming")},
        {"update_voice_call_state", {{"client", "{}"}}, {},
            clientModelLogged("updateVoiceCallState failed: ")},
        {"fingerprint", {{"fingerprint", "ab:cd:ef"}}, {},
            [](LiveSession &s, const LogCapture &) {
                EXPECT_EQ(
                    FingerprintState::find(s.context().registry(), LiveSession::kPeer)->value(),
                    u"ab:cd:ef"_s);
            }},
        {"sync_peer_hash_password_to_personal_ab", {{"id", "123456789"}, {"hash", "c2VjcmV0"}}, {},
            [](LiveSession &, const LogCapture &log) {
                // This session is not in the main window, so no line may name the address book
                // model. The main window's side is tested in
                // OnlyTheMainWindowKeepsAPeersPasswordHashAndOnlyForItsOwnSource.
                EXPECT_TRUE(log.matching(u"AbModel"_s).isEmpty())
                    << "only the main window keeps address books";
            }},
        {"cm_file_transfer_log", {{"path", "/tmp"}}, {},
            [](LiveSession &s, const LogCapture &) {
                ASSERT_EQ(s.cmFileLog.calls.size(), 1)
                    << "the global session object's log takes it";
                EXPECT_TRUE(s.cmFileLog.calls.front().startsWith("onFileTransferLog("_L1));
            }},
        {"sync_peer_option", {{"k", "input_source"}, {"v", "Input source 2"}}, {},
            [](LiveSession &s, const LogCapture &) {
                // The new value in the event is not taken over directly; the core is asked for it,
                // exactly once.
                EXPECT_EQ(s.control().calls("main_get_input_source").size(), 1u)
                    << "read again, forced";
            }},
        {"follow_current_display", {{"display_idx", "1"}}, {},
            [](LiveSession &s, const LogCapture &) {
                EXPECT_EQ(s.model().currentDisplay(), 1);
                // The index comes in as the text "1" and goes out as a list holding the number 1,
                // because the core takes a set of displays.
                EXPECT_EQ(s.control().lastArgs("session_switch_display")["value"], json({1}));
            }},
        {"use_texture_render", {{"v", "Y"}},
            [](LiveSession &s) { s.model().setWaitForFirstImage(false); },
            [](LiveSession &s, const LogCapture &) {
                // The row's preparation cleared this flag as if a frame had already been shown, so
                // finding it true proves that the event set it again.
                EXPECT_TRUE(s.model().waitForFirstImage());
                EXPECT_TRUE(s.model().textureRenderSwitching());
                ASSERT_EQ(s.dialogs().shownDialogs.size(), 1);
                EXPECT_EQ(s.dialogs().shownDialogs.front().tag,
                    s.ffi().sessionIdText() + u"-waiting-for-image"_s)
                    << "even though frames were shown";
                // The test drives this clock, so the delay passes without real waiting. Even after
                // it, no password may have been typed on the peer.
                s.clock().advance(FfiModel::kWaitForImageDelay);
                EXPECT_TRUE(s.control().calls("session_input_os_password").empty());
            }},
        {"selected_files", {}, {},
            [](LiveSession &, const LogCapture &log) {
                // An unknown name would be logged with its text, so the absence of the name from
                // the log shows that the dispatcher knows it.
                EXPECT_TRUE(log.matching(u"selected_files"_s).isEmpty())
                    << "known, and nothing to do";
            }},
        {"send_emptry_dirs", {}, {},
            [](LiveSession &, const LogCapture &log) {
                // The spelling is the one in eventNames(). Changing it here alone breaks the
                // coverage test and makes the event unknown.
                EXPECT_TRUE(log.matching(u"send_emptry_dirs"_s).isEmpty());
            }},
        {"record_status", {{"start", "true"}}, {},
            [](LiveSession &s, const LogCapture &) {
                EXPECT_TRUE(s.ffi().recordingModel().recording());
            }},
        {"printer_request", {{"id", "1"}, {"path", "/tmp/job.pdf"}}, {},
            [](LiveSession &s, const LogCapture &) { EXPECT_EQ(s.dialogs().printers.size(), 1u); }},
        {"screenshot", {{"msg", ""}}, {},
            [](LiveSession &s, const LogCapture &) {
                EXPECT_EQ(s.dialogs().screenshots.size(), 1);
            }},
        {"exit_relative_mouse_mode", {}, {},
            [](LiveSession &s, const LogCapture &) {
                // The mode is off: no modifier is released.
                EXPECT_TRUE(s.control().calls("session_input_key").empty());
            }},
        {"shortcut_triggered", {{"action", "refresh"}},
            [](LiveSession &s) {
                // The handler returns a future that is already finished, so the dispatcher has
                // nothing to wait for. It captures the fixture by reference, which lasts as long
                // as the test.
                s.ffi().shortcutModel().registerHandler(u"refresh"_s, [&s] {
                    s.services().showToast(u"refreshed"_s);
                    return QtFuture::makeReadyFuture();
                });
            },
            [](LiveSession &s, const LogCapture &) {
                EXPECT_TRUE(s.services().toasts.contains(u"refreshed"_s));
            }},
    };
    return table;
}

// GoogleTest accepts only letters, digits and underscores here, and each name once, so event names
// in the table must keep to that.
std::string rowName(const testing::TestParamInfo<Row> &info)
{
    return info.param.name;
}

} // namespace

// Takes the parameter through WithParamInterface because LiveSession is already a test fixture;
// TestWithParam would bring in a second testing::Test base.
class DispatcherRow : public LiveSession, public testing::WithParamInterface<Row>
{
};

// Runs once for each row: start a session, prepare it, deliver the event, then let the row judge
// the result.
TEST_P(DispatcherRow, DoesWhatItsNameSays)
{
    const Row &row = GetParam();
    startSession();
    if (row.prepare)
        row.prepare(*this);
    // The row is shared and constant, so the event is a copy. The name is set last and would
    // overwrite a "name" among the row's keys.
    json event = row.keys;
    event["name"] = row.name;
    // Made only after the start and the preparation, because several rows count matching lines
    // exactly and earlier ones would upset the count.
    const LogCapture log;
    deliver(event);
    row.check(*this, log);
    // Applies to all rows, and matters most for those that expect nothing to happen: without it, a
    // name dropped from the dispatcher would pass as well-behaved silence.
    EXPECT_TRUE(log.matching(u"Event is not handled in the fixed branch"_s).isEmpty());
}

// The tests get names such as EveryName/DispatcherRow.DoesWhatItsNameSays/msgbox, so a single
// event can be run with a filter.
INSTANTIATE_TEST_SUITE_P(EveryName, DispatcherRow, testing::ValuesIn(rows()), rowName);

// A suite of its own, since plain TEST_F tests have no row to read and cannot share DispatcherRow.
class SessionDispatcher : public LiveSession
{
};

TEST_F(SessionDispatcher, TheTableCoversEveryNameInOrder)
{
    QStringList tested;
    for (const Row &row : rows())
        tested.append(QString::fromStdString(row.name));
    // Comparing whole lists catches a missing name, an extra one, a duplicate and a wrong order in
    // one step.
    EXPECT_EQ(tested, SessionEventDispatcher::eventNames());
    // Pins the number too, so adding or removing an event in both lists still needs a deliberate
    // change here.
    EXPECT_EQ(tested.size(), 51);
}

TEST_F(SessionDispatcher, UnknownAndMissingNamesAreLoggedAndIgnored)
{
    startSession();
    const LogCapture log;
    deliver({{"name", "no_such_event"}, {"content", "secret"}});
    // Without the key the name is logged as "null"; a name that is a number is logged as that
    // number, here 42.
    deliver({{"content", "no name at all"}});
    deliver({{"name", 42}});
    EXPECT_EQ(log.matching(u"Event is not handled in the fixed branch: no_such_event"_s).size(), 1);
    EXPECT_EQ(log.matching(u"Event is not handled in the fixed branch: null"_s).size(), 1);
    EXPECT_EQ(log.matching(u"Event is not handled in the fixed branch: 42"_s).size(), 1);
    // Only the name of an unknown event may reach the log, never its other values.
    EXPECT_TRUE(log.matching(u"secret"_s).isEmpty());
}

// Each event here has one value of a kind its handler cannot use. The handling must stop before
// any effect, and the events after it must still be handled.
TEST_F(SessionDispatcher, KeysOfTheWrongKindFailOnlyThatEvent)
{
    startSession();
    const LogCapture log;
    // Sets a known text first, as the clipboard may still hold what an earlier test put there.
    QGuiApplication::clipboard()->setText(u"kept"_s);
    deliver({{"name", "clipboard"}, {"content", 5}});
    // The id may be text, as "7" in the table shows, but it has to read as a number.
    deliver({{"name", "chat_server_mode"}, {"id", "seven"}, {"text", "x"}});
    // The text is fine and only the duration is wrong, yet the toast must not appear at all.
    deliver({{"name", "toast"}, {"text", "late"}, {"dur_msec", "soon"}});
    deliver({{"name", "shortcut_triggered"}, {"action", 3}});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"kept"_s);
    EXPECT_TRUE(chat.calls.isEmpty());
    EXPECT_FALSE(services().toasts.contains(u"late"_s));
    EXPECT_TRUE(log.matching(u"ShortcutModel"_s).isEmpty())
        << "an action that is no text does nothing";
    // The three are the clipboard, chat and toast events. The shortcut event is passed over and
    // adds no failure.
    EXPECT_EQ(log.matching(u"failed"_s).size(), 3) << log.lines().join(u'\n').toStdString();
}

TEST_F(SessionDispatcher, ConnectionReadyReadsTextTruthsAndAMissingStreamType)
{
    startSession();
    // Here "yes" does not count as true, so the connection is insecure; "true" does, so it is
    // direct, which is expressed as an empty text. The absent stream type is empty too, and the
    // connection type is still valid.
    deliver({{"name", "connection_ready"}, {"secure", "yes"}, {"direct", "true"}});
    const ConnectionType *type = ConnectionTypeState::find(context().registry(), kPeer);
    EXPECT_EQ(type->secure(), u"insecure"_s) << "only the text \"true\" is true";
    EXPECT_EQ(type->direct(), QString());
    EXPECT_EQ(type->streamType(), QString());
    EXPECT_TRUE(type->isValid());
}

TEST_F(SessionDispatcher, ModelsOfAGoneSessionObjectAreNotReached)
{
    startSession();
    // Built by hand so that it outlives the session object, whose models are its children and go
    // with it.
    const SessionEventDispatcher dispatcher(
        model(), ffi().sessionId(), kPeer, SessionEventDispatcher::Source::sessionStream);
    // From here on neither ffi() nor model() may be used in this test.
    delete &ffi();
    const LogCapture log;
    testcore::resultOf(dispatcher(QJsonObject {{u"name"_s, u"update_quality_status"_s}}));
    testcore::resultOf(
        dispatcher(QJsonObject {{u"name"_s, u"chat_client_mode"_s}, {u"text"_s, u"x"_s}}));
    EXPECT_TRUE(chat.calls.isEmpty());
    // An event for a session that has gone is no error, so nothing is logged either.
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'\n').toStdString();
}

TEST_F(SessionDispatcher, OnlyTheMainWindowKeepsAPeersPasswordHashAndOnlyForItsOwnSource)
{
    startSession(DesktopType::main);
    const LogCapture log;
    // The id differs from the session's peer, so the event is turned away with its own log line.
    deliver(
        {{"name", "sync_peer_hash_password_to_personal_ab"}, {"id", "987654321"}, {"hash", "x"}});
    EXPECT_EQ(log.matching(u"another peer"_s).size(), 1) << "a session only for its own peer";
    deliver({{"name", "sync_peer_hash_password_to_personal_ab"}, {"id", "123456789"}});
    deliver(
        {{"name", "sync_peer_hash_password_to_personal_ab"}, {"id", "123456789"}, {"hash", "x"}});
    // Of the two events for the right peer, the first has no hash and leaves no line, so the count
    // is 1 and not 2.
    EXPECT_EQ(log.matching(u"waits for AbModel.changePersonalHashPassword"_s).size(), 1)
        << "both keys are needed";

    // The window's own dispatcher (no peer) takes it from the app-wide stream, for any peer.
    globalFfi().ffiModel().updateEventListener(globalFfi().sessionId(), QString());
    // This channel does not wait for the handling, which is why the result is polled below.
    ASSERT_EQ(
        control().emit("main",
            {{"name", "sync_peer_hash_password_to_personal_ab"}, {"id", "555"}, {"hash", "y"}}),
        1);
    // The session's own event above left one such line already, so the app-wide one makes it 2.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return log.matching(u"waits for AbModel.changePersonalHashPassword"_s).size() == 2;
    }));
    // The hash itself must stay out of the log; the quotes keep the search from matching any other
    // y.
    EXPECT_TRUE(log.matching(u"\"y\""_s).isEmpty());
}

TEST_F(SessionDispatcher, SwitchBackClosesOnlyThisSessionsOwnTab)
{
    startSession();
    // A different peer and then no peer at all: neither may switch sides or close the tab.
    deliver({{"name", "switch_back"}, {"peer_id", "987654321"}});
    deliver({{"name", "switch_back"}});
    EXPECT_TRUE(control().calls("session_switch_sides").empty());
    EXPECT_TRUE(sessionWindow().closedConnections.isEmpty());
}

TEST_F(SessionDispatcher, LinksComeOnlyFromTheAppWideStream)
{
    startSession();
    // The prefix is asked from the core, not written out, so the test follows whatever scheme the
    // core uses.
    const std::string prefix = context().platformFFI().mainOps().mainUriPrefixSync().toStdString();
    deliver({{"name", "on_url_scheme_received"}, {"url", prefix + "connect/987654321"}});
    EXPECT_TRUE(sessionWindow().links.isEmpty());

    deliverAppWide(
        {{"name", "on_url_scheme_received"}, {"url", "  " + prefix + "connect/987654321 "}});
    // The spaces around the link are trimmed before it is passed on. As the link counts as
    // handled, the window is not raised.
    EXPECT_EQ(
        sessionWindow().links, QStringList {QString::fromStdString(prefix + "connect/987654321")});
    EXPECT_EQ(sessionWindow().windowsOnTop, 0);

    // Makes the window report that it could not handle the link, which leads to the other outcome.
    sessionWindow().linkHandled = false;
    deliverAppWide({{"name", "on_url_scheme_received"}, {"url", "something else"}});
    EXPECT_EQ(sessionWindow().windowsOnTop, 1) << "anything else brings the main window forward";

    // Trimming comes before the comparison with "close", so the spaces do no harm.
    deliverAppWide({{"name", "on_url_scheme_received"}, {"url", " close "}});
    EXPECT_EQ(sessionWindow().subWindowsClosed, 1);
    // The window itself closes later than the sub windows, so this is polled while the line above
    // is not.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sessionWindow().windowsClosed == 1; }));
}

TEST_F(SessionDispatcher, AnUndecodableEventIsLoggedShortAndTheSessionGoesOn)
{
    startSession();
    const LogCapture log;
    const std::string secret(200, 'z');
    // The closing quote and brace are left out on purpose, so the text is not valid JSON. The next
    // one is valid but is an array, and counts as undecodable too.
    deliverText("{\"name\":\"clipboard\",\"content\":\"" + secret);
    deliverText("[\"not an object\"]");
    const QStringList failures = log.matching(u"json.decode fail1():"_s);
    ASSERT_EQ(failures.size(), 2);
    // The part before the first z has 31 characters, so a cut at 64 leaves 33 of them. A run of 65
    // can appear only if the cut is gone.
    EXPECT_FALSE(failures[0].contains(QString(65, u'z'))) << "at most 64 characters of the event";
    EXPECT_TRUE(failures[0].contains("{\"name\":\"clipboard\""_L1));
}
