// The session object: its id and models, the three ways it starts, its event loop (order,
// frames, the time limit), the cached-data replay of a moved tab or monitor, the first-frame
// work, closing and the terminal registry.

#include <QSignalSpy>

#include "LiveSession.h"
#include "LogCapture.h"
#include "models/accounts/Peers.h"
#include "models/frames/ImageModel.h"
#include "models/session/SessionEventQueue.h"
#include "models/window/WindowModels.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using json = nlohmann::json;

namespace {

SessionStart startTo(const QString &peerId, WindowType kind = WindowType::RemoteDesktop)
{
    SessionStart start;
    start.kind = kind;
    start.peerId = peerId;
    return start;
}

// QObject lists its children in the order they were made, so this list shows the order of
// creation.
QStringList classNames(const QObjectList &objects)
{
    QStringList names;
    for (const QObject *object : objects)
        names.append(QLatin1StringView(object->metaObject()->className()));
    return names;
}

// Builds what a former window would hand over. The current display is stored as text, just as the
// event delivers it, and the keyboard is refused because a fresh model allows it, so a replay can
// be seen.
QString cachedData(const QString &displays, int current)
{
    CachedPeerData data;
    data.peerInfo = {{u"version"_s, u"1.4.0"_s}, {u"displays"_s, displays},
        {u"current_display"_s, QString::number(current)}};
    data.lastCursorId = {{u"id"_s, u"17"_s}};
    data.permissions = {{u"keyboard"_s, false}, {u"audio"_s, true}};
    data.secure = true;
    data.direct = true;
    data.streamType = u"UDP"_s;
    return data.toString();
}

const QString kTwoDisplays
    = uR"([{"x":0,"y":0,"width":1920,"height":1080},{"x":1920,"y":0,"width":1280,"height":720}])"_s;

} // namespace

class SessionObject : public LiveSession
{
};

TEST_F(SessionObject, AFreshSessionIdIsARandomVersion4Uuid)
{
    ModelContext &context = openedContext();
    FFI first(context);
    FFI second(context);
    EXPECT_EQ(first.sessionId().version(), QUuid::Random);
    // Version and variant are separate bits of a UUID, so both are checked.
    EXPECT_EQ(first.sessionId().variant(), QUuid::DCE);
    EXPECT_NE(first.sessionId(), second.sessionId());
    const QUuid handedOver = QUuid::createUuid();
    EXPECT_EQ(FFI(context, handedOver).sessionId(), handedOver);
}

TEST_F(SessionObject, ModelsAreMadeInTheirOrder)
{
    ModelContext &context = openedContext();
    FFI session(context);
    // A model may use those made before it while it is being built, so a change of this order
    // needs care. The event queue comes last, after everything it delivers to.
    EXPECT_EQ(classNames(session.children()),
        (QStringList {u"ImageModel"_s, u"FfiModel"_s, u"CursorModel"_s, u"CanvasModel"_s,
            u"QualityMonitorModel"_s, u"RecordingModel"_s, u"InputModel"_s, u"ElevationModel"_s,
            u"ChatModel"_s, u"TextureModel"_s, u"MouseInput"_s, u"ShortcutModel"_s,
            u"SessionEventQueue"_s}));
    EXPECT_EQ(session.ffiModel().sessionId(), session.sessionId()) << "copied while it was made";
    EXPECT_EQ(session.ffiModel().ffi(), &session);
    // The kind before start() has been called.
    EXPECT_EQ(toString(session.connType()), u"ConnType.defaultConn"_s);
}

TEST_F(SessionObject, TheWindowsModelsAreTheWindowsOnceNotEachSessions)
{
    ModelContext &context = openedContext();
    WindowModels &models = context.windowModels();
    EXPECT_EQ(&context.windowModels(), &models) << "made once, on first use";
    // The three Peers objects look alike here; the lines below tell them apart by event and name.
    EXPECT_EQ(classNames(models.children()),
        (QStringList {u"ServerModel"_s, u"UserModel"_s, u"PeerTabModel"_s, u"AbModel"_s,
            u"GroupModel"_s, u"Peers"_s, u"Peers"_s, u"Peers"_s}));
    EXPECT_EQ(models.recentPeersModel().loadEvent(), u"load_recent_peers"_s);
    EXPECT_EQ(models.favoritePeersModel().name(), u"fav peer"_s);
    EXPECT_EQ(models.lanPeersModel().name(), u"discovered peer"_s);
}

TEST_F(SessionObject, ANewSessionIsAddedWithItsKind)
{
    // Describes one kind of session and the arguments the core must receive for it.
    struct Case {
        WindowType kind;
        bool isRdp;
        ConnType connType;
        const char *flag; ///< the one add flag that is true
    };
    // Port forwarding appears twice, because RDP is the same kind with an extra flag and not a
    // kind of its own. A null flag means that all four are false.
    const Case cases[] = {
        {WindowType::RemoteDesktop, false, ConnType::defaultConn, nullptr},
        {WindowType::FileTransfer, false, ConnType::fileTransfer, "isFileTransfer"},
        {WindowType::ViewCamera, false, ConnType::viewCamera, "isViewCamera"},
        {WindowType::PortForward, false, ConnType::portForward, "isPortForward"},
        {WindowType::PortForward, true, ConnType::portForward, "isPortForward"},
        {WindowType::Terminal, false, ConnType::terminal, "isTerminal"},
    };
    ModelContext &context = openedContext();
    for (const Case &c : cases) {
        SCOPED_TRACE(toString(c.connType).toStdString() + (c.isRdp ? " rdp" : ""));
        // Clears the calls of the previous case, so the single session_start counted below belongs
        // to this one.
        control().reset();
        FFI session(context);
        session.setChatModel(&chat);
        // Forgets whatever setting the model recorded, so only calls made by start() remain.
        chat.calls.clear();
        SessionStart start = startTo(u"111222333"_s, c.kind);
        start.isRdp = c.isRdp;
        start.password = u"pw"_s;
        session.start(start);
        EXPECT_EQ(session.connType(), c.connType);
        EXPECT_EQ(session.id(), u"111222333"_s);
        const json args = control().lastArgs("session_add_sync");
        // All four flags are checked each time, which catches a second one set by mistake. The
        // null test comes first because a std::string must not be built from a null pointer.
        for (const char *flag : {"isFileTransfer", "isViewCamera", "isPortForward", "isTerminal"})
            EXPECT_EQ(args[flag], c.flag && std::string(c.flag) == flag) << flag;
        EXPECT_EQ(args["isRdp"], c.isRdp);
        EXPECT_EQ(args["password"], "pw");
        EXPECT_EQ(args["sessionId"], session.sessionIdText().toStdString());
        EXPECT_EQ(control().calls("session_start").size(), 1u);
        // Only an ordinary remote session resets the chat; the other kinds must leave it alone.
        EXPECT_EQ(chat.calls.contains(u"resetClientMode"_s), c.connType == ConnType::defaultConn);
    }
}

TEST_F(SessionObject, AMonitorJoinsTheConnectionOfAnotherWindowForItsDisplays)
{
    control().config({{"demo-displays", "640x480,800x600"}});
    ModelContext &context = openedContext();
    FFI first(context);
    // Gives the monitor below a connection to join; the core refuses to join where there is none.
    first.start(startTo(u"444555666"_s));

    FFI monitor(context);
    SessionStart start = startTo(u"444555666"_s);
    start.tabWindowId = 2;
    start.display = 1;
    // Display and list are both needed: a display without the list is refused, as the next test
    // shows.
    start.displays = QList<int> {1};
    monitor.start(start);
    EXPECT_EQ(control().calls("session_add_sync").size(), 1u) << "only the first adds a connection";
    const json joined = control().lastArgs("session_add_existed_sync");
    EXPECT_EQ(joined["displays"], json({1}));
    EXPECT_EQ(joined["sessionId"], monitor.sessionIdText().toStdString());
    EXPECT_EQ(control().lastArgs("session_start_with_displays")["displays"], json({1}));
    // Set from the start values at once, without waiting for the peer's information.
    EXPECT_EQ(monitor.ffiModel().currentDisplay(), 1);

    // The window named by tabWindowId is asked for its cached data only once the stream is
    // running, so the call has to be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !services().calls.isEmpty(); }, 5000));
    EXPECT_EQ(services().calls.front().windowId, 2);
    EXPECT_EQ(
        services().calls.front().argument.toString(), uR"({"id":"444555666","close":false})"_s)
        << "a monitor's window keeps its tab";
}

TEST_F(SessionObject, AMonitorThatCannotJoinOpensNoStream)
{
    ModelContext &context = openedContext();
    const LogCapture log;
    // First way to fail: a display is given without the list of displays, and the start stops
    // before the core is asked to join.
    FFI withoutDisplays(context);
    SessionStart start = startTo(u"777"_s);
    start.tabWindowId = 2;
    start.display = 1;
    withoutDisplays.start(start);
    EXPECT_FALSE(withoutDisplays.isStarted());
    EXPECT_EQ(
        log.matching(
               u"Unreachable, failed to add existed session to 777, the displays is null while display is 1"_s)
            .size(),
        1);

    FFI refused(context);
    // Second way: the list is now there, so the start gets as far as the core, which refuses.
    start.displays = QList<int> {1};
    refused.start(start); // the stand-in has no connection to 777 to join
    EXPECT_FALSE(refused.isStarted());
    EXPECT_EQ(
        log.matching(
               u"Unreachable, failed to add existed session to 777, no connection to 777 to join"_s)
            .size(),
        1);
    // Neither way of opening a stream may have been used after a failed join.
    EXPECT_TRUE(control().calls("session_start").empty());
    EXPECT_TRUE(control().calls("session_start_with_displays").empty());
}

TEST_F(SessionObject, AMovedTabAddsNothingAndReplaysWhatItsFormerWindowKnew)
{
    control().config({{"demo-displays", "640x480,800x600"}});
    ModelContext &context = openedContext();
    // The session objects are built directly here, so the registry entry for the connection type
    // has to be made by hand before the replay can fill it.
    ConnectionTypeState::init(context.registry(), u"888999000"_s);
    FFI source(context);
    source.start(startTo(u"888999000"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return source.imageModel().image() != nullptr; }, 5000));

    // Must be set before the moved session starts, as that is when the former window is asked. The
    // sizes differ from the demo displays.
    services().answer = cachedData(kTwoDisplays, 1);
    // Handing over the existing id is what makes this a moved tab and not a new session.
    FFI moved(context, source.sessionId());
    SessionStart start = startTo(u"888999000"_s);
    start.tabWindowId = 7;
    moved.start(start);
    EXPECT_EQ(control().calls("session_add_sync").size(), 1u) << "the session exists already";
    EXPECT_EQ(control().calls("session_start").size(), 2u);
    // Used as the sign that the replay is through, so the checks below need no waiting of their
    // own.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !control().calls("session_request_new_display_init_msgs").empty(); }, 5000));

    ASSERT_EQ(services().calls.size(), 1);
    EXPECT_EQ(services().calls.front().windowId, 7);
    EXPECT_EQ(services().calls.front().method, u"get_cached_session_data"_s);
    // Here close is true, since the whole tab moves and its former window gives it up; for a
    // single monitor it is false.
    EXPECT_EQ(
        services().calls.front().argument.toString(), uR"({"id":"888999000","close":true})"_s);
    FfiModel &model = moved.ffiModel();
    EXPECT_FALSE(model.peerPermissions().keyboard());
    EXPECT_EQ(model.peerPermissions().all().value(u"audio"_s), true);
    EXPECT_EQ(model.cachedPeerData().streamType, u"UDP"_s);
    // Both secure and direct are true in the cached data, which gives this icon.
    EXPECT_EQ(ConnectionTypeState::find(context.registry(), u"888999000"_s)->iconPath(),
        u"assets/secure.svg"_s);
    EXPECT_EQ(model.peerInfo().displays.size(), 2);
    EXPECT_EQ(model.currentDisplay(), 1);
    // The restored display, 1, is also the one for which the core is asked for fresh data and a
    // refresh.
    EXPECT_EQ(control().lastArgs("session_request_new_display_init_msgs")["display"], 1);
    EXPECT_EQ(control().lastArgs("session_refresh")["display"], 1);
    RecordingSessionDialogs *dialogs = sessionWindow().dialogs.value(moved.sessionId());
    ASSERT_TRUE(dialogs);
    ASSERT_FALSE(dialogs->shownDialogs.isEmpty());
    EXPECT_EQ(dialogs->shownDialogs.front().tag, moved.sessionIdText() + u"-waiting-for-image"_s);
    EXPECT_EQ(dialogs->shownDialogs.front().text, u"Connected, waiting for image..."_s);

    // Frames keep coming; the former window is asked once only.
    const qsizetype frames = qsizetype(control().calls("session_next_rgba").size());
    // Lets more than three further frames pass, so a repeated request to the former window would
    // have had time to show.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return qsizetype(control().calls("session_next_rgba").size()) > frames + 3; }, 5000));
    EXPECT_EQ(services().calls.size(), 1);
}

TEST_F(SessionObject, NoAnswerOrAnUndecodableOneSkipsTheReplay)
{
    ModelContext &context = openedContext();
    FFI source(context);
    source.start(startTo(u"121212"_s));
    const LogCapture log;
    // A null answer and a text that is not JSON, each with the log line it must leave.
    const std::pair<QJsonValue, const char *> answers[] = {
        {QJsonValue(), "Unreachable, the cached data is empty."},
        {u"{not json"_s, "Unreachable, the cached data cannot be decoded."},
    };
    for (const auto &[answer, line] : answers) {
        SCOPED_TRACE(line);
        services().answer = answer;
        FFI moved(context, source.sessionId());
        SessionStart start = startTo(u"121212"_s);
        start.tabWindowId = 3;
        moved.start(start);
        const QLatin1StringView expected(line);
        // The lines differ, so one capture serves both rounds and each count stays at 1.
        EXPECT_TRUE(QTest::qWaitFor([&] { return log.matching(expected).size() == 1; }, 5000));
        // No permission was stored, although the session itself started.
        EXPECT_TRUE(moved.ffiModel().peerPermissions().all().isEmpty());
    }
}

TEST_F(SessionObject, FrameNoticesAreAnsweredOnceAndNotAfterClose)
{
    startSession();
    ASSERT_TRUE(control().sessionEvent(sessionId(), {{"frame", 0}}));
    // Events and frames share one ordered queue, so once this event is handled the frame before it
    // has been handled too.
    deliver({{"name", "fingerprint"}, {"fingerprint", "x"}});
    EXPECT_EQ(control().calls("session_next_rgba").size(), 1u)
        << "an empty frame is released at once";
    EXPECT_FALSE(ffi().imageModel().image());

    QSignalSpy ended(&ffi(), &FFI::streamEnded);
    ASSERT_TRUE(control().sessionEvent(sessionId(), {{"text", "close"}}));
    // A late frame after the "close", which must not be answered any more.
    ASSERT_TRUE(control().sessionEvent(sessionId(), {{"frame", 0}}));
    control().request({{"cmd", "demoHangUp"}, {"sessionId", sessionId()}});
    // Once the stream itself has ended, every item before its end was delivered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.size() == 2; }, 5000));
    EXPECT_TRUE(ffi().isClosed());
    EXPECT_EQ(control().calls("session_next_rgba").size(), 1u) << "no next frame after \"close\"";
}

TEST_F(SessionObject, EventsAreHandledStrictlyInOrder)
{
    startSession();
    // Peer information waits for the core's answer on touch mode; the display switch that
    // follows builds on it and must not overtake it.
    control().script("session_get_option", {{"value", nullptr}, {"delayMs", 300}});
    // This call does not wait for the handling, so the switch below is queued while the peer
    // information is still held up for 300 ms.
    ASSERT_TRUE(control().sessionEvent(sessionId(),
        {{"event",
            {{"name", "peer_info"}, {"current_display", "0"},
                {"displays", kTwoDisplays.toStdString()}}}}));
    deliver({{"name", "switch_display"}, {"display", "1"}, {"x", "1920"}, {"y", "0"},
        {"width", "1024"}, {"height", "768"}});
    EXPECT_EQ(model().currentDisplay(), 1);
    // In the wrong order the peer information would come last and put back display 0 and a size of
    // 1280x720.
    EXPECT_EQ(model().peerInfo().displays[1].rect(), QRect(1920, 0, 1024, 768));
}

TEST_F(SessionObject, AHandlingThatNeverEndsHoldsLaterEventsOnlyUntilTheLimit)
{
    startSession();
    const LogCapture log;
    // The core never answers this question, so the handling of peer_info stays open until the
    // limit.
    control().script("session_get_option", {{"silent", true}});
    ASSERT_TRUE(control().sessionEvent(sessionId(),
        {{"event",
            {{"name", "peer_info"}, {"current_display", "0"},
                {"displays", kTwoDisplays.toStdString()}}}}));
    ASSERT_TRUE(
        control().sessionEvent(sessionId(), {{"event", {{"name", "toast"}, {"text", "after"}}}}));
    // The one pending item is the toast; the peer information is already being handled and is not
    // counted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ffi().eventQueue().pending() == 1; }, 5000));
    EXPECT_TRUE(services().toasts.isEmpty());

    // Stops one millisecond short, so the pair of steps shows that the limit acts exactly at its
    // value and not earlier.
    clock().advance(SessionEventQueue::kHandlingLimit - 1ms);
    QCoreApplication::processEvents();
    EXPECT_TRUE(services().toasts.isEmpty());
    clock().advance(1ms);
    EXPECT_EQ(services().toasts, QStringList {u"after"_s});
    EXPECT_EQ(log.matching(u"takes longer than"_s).size(), 1);
}

TEST_F(SessionObject, TheFirstFrameClearsTheWaitingAndReopensThePendingMonitor)
{
    startSession();
    deliver({{"name", "peer_info"}, {"current_display", "0"},
        {"displays", kTwoDisplays.toStdString()}});
    // Remembers display 1 for reopening; the first frame must do it without waiting for the delay.
    model().armPendingMonitorRestore(1);
    const QString waitingTag = ffi().sessionIdText() + u"-waiting-for-image"_s;

    // Calls the frame handler directly, so this test needs no real picture.
    testcore::resultOf(ffi().onEvent2UIRgba());
    EXPECT_EQ(dialogs().dismissedTags, QStringList {waitingTag});
    EXPECT_FALSE(model().waitForImageDialogShow());
    EXPECT_FALSE(model().waitForFirstImage());
    EXPECT_GE(dialogs().dismissedAll, 1);
    EXPECT_FALSE(model().pendingRestoreDisplay());
    EXPECT_EQ(model().currentDisplay(), 1);
    // The switch reaches the core a little after the model has changed, so it is polled.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !control().calls("session_switch_display").empty(); }));
    EXPECT_EQ(control().lastArgs("session_switch_display")["value"], json({1}));

    const int dismissed = dialogs().dismissedAll;
    testcore::resultOf(ffi().onEvent2UIRgba());
    EXPECT_EQ(dialogs().dismissedAll, dismissed) << "only the first frame after a connect";
}

TEST_F(SessionObject, APendingMonitorIsReopenedAfterItsDelayWhenStillValid)
{
    startSession();
    deliver({{"name", "peer_info"}, {"current_display", "0"},
        {"displays", kTwoDisplays.toStdString()}});
    // The peer has displays 0 and 1 only. The wish is dropped when its time comes, and the current
    // display stays.
    model().armPendingMonitorRestore(5);
    clock().advance(FfiModel::kPendingRestoreDelay);
    EXPECT_FALSE(model().pendingRestoreDisplay());
    EXPECT_EQ(model().currentDisplay(), 0) << "no display 5";

    model().armPendingMonitorRestore(-1);
    // No frame comes in this test, so the delay alone has to bring about the change, at its full
    // length and not 1 ms before.
    clock().advance(FfiModel::kPendingRestoreDelay - 1ms);
    EXPECT_EQ(model().currentDisplay(), 0);
    clock().advance(1ms);
    EXPECT_EQ(model().currentDisplay(), -1) << "all displays in one view";
}

TEST_F(SessionObject, CloseEmptiesTheSessionAndClosesItInTheCore)
{
    startSession();
    deliver({{"name", "permission"}, {"keyboard", "false"}});
    ffi().ffiModel().peerInfo().displays = {{QRect(0, 0, 4, 4)}};
    // A 4 x 4 picture at 4 bytes a pixel makes 64 bytes, which fits the display set just above.
    ffi().imageModel().decodeAndUpdate(0, QByteArray(4 * 4 * 4, '\x7f'));
    // Decoding finishes later, so the test waits; otherwise the empty image after closing would
    // prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ffi().imageModel().image() != nullptr; }, 5000));
    const LogCapture log;

    testcore::resultOf(ffi().close());
    EXPECT_TRUE(ffi().isClosed());
    EXPECT_EQ(chat.calls, QStringList {u"close"_s});
    // Closing disposes of the registered terminal and then forgets it, as the next line shows.
    EXPECT_EQ(terminal.calls, QStringList {u"dispose"_s});
    EXPECT_TRUE(ffi().terminalModels().isEmpty());
    EXPECT_FALSE(ffi().imageModel().image());
    EXPECT_TRUE(model().peerPermissions().keyboard()) << "permissions emptied";
    EXPECT_FALSE(ffi().isStarted());
    ASSERT_EQ(control().calls("session_close").size(), 1u);
    // The core must get the id that the session was started with, even though the object's peer id
    // is empty after closing.
    EXPECT_EQ(control().lastArgs("session_close")["sessionId"], sessionId());
    EXPECT_EQ(log.matching(u"model 123456789 closed"_s).size(), 1);
    EXPECT_TRUE(ffi().id().isEmpty());
    ASSERT_FALSE(control().calls("session_set_ui_option").empty());
    EXPECT_EQ(control().lastArgs("session_set_ui_option")["k"], "canvas") << "the canvas is kept";
}

TEST_F(SessionObject, AMovingTabLeavesItsCoreSessionOpen)
{
    startSession();
    // With false everything on this side is emptied as usual, but the core's session stays for the
    // window that takes the tab.
    testcore::resultOf(ffi().close(false));
    EXPECT_TRUE(control().calls("session_close").empty());
    EXPECT_TRUE(ffi().id().isEmpty());
}

TEST_F(SessionObject, TerminalResponsesReachTheirTerminal)
{
    ModelContext &context = openedContext();
    FFI session(context);
    RecordingTerminal first;
    RecordingTerminal second;
    const LogCapture log;
    session.registerTerminalModel(1, &first);
    session.registerTerminalModel(2, &second);
    EXPECT_EQ(log.matching(u"[FFI] Registering terminal model for terminal 2"_s).size(), 1);

    // The id is accepted as a number and as text. No terminal has the id 9, so that response is
    // dropped and both counts stay at 1.
    session.routeTerminalResponse({{u"terminal_id"_s, 2}});
    session.routeTerminalResponse({{u"terminal_id"_s, u"1"_s}});
    session.routeTerminalResponse({{u"terminal_id"_s, 9}});
    EXPECT_EQ(first.calls.size(), 1);
    EXPECT_EQ(second.calls.size(), 1);

    session.unregisterTerminalModel(1);
    EXPECT_EQ(log.matching(u"[FFI] Unregistering terminal model for terminal 1"_s).size(), 1);
    // After the removal the response has nowhere to go, and the count of the first terminal must
    // not move.
    session.routeTerminalResponse({{u"terminal_id"_s, 1}});
    EXPECT_EQ(first.calls.size(), 1);
    session.registerTerminalModel(2, &first);
    session.routeTerminalResponse({{u"terminal_id"_s, 2}});
    EXPECT_EQ(first.calls.size(), 2) << "a later registration replaces the model";

    // Whole numbers pass, also as text with a sign or with spaces around it. A fraction, a bool,
    // null or other text gives 0, and so does a missing key.
    const std::pair<QJsonValue, int> ids[] = {
        {3, 3},
        {u"4"_s, 4},
        {u"-2"_s, -2},
        {u"x"_s, 0},
        {u" 5 "_s, 5},
        {2.5, 0},
        {QJsonValue(), 0},
        {true, 0},
    };
    for (const auto &[id, expected] : ids)
        EXPECT_EQ(SessionTerminal::getTerminalIdFromEvt({{u"terminal_id"_s, id}}), expected);
    EXPECT_EQ(SessionTerminal::getTerminalIdFromEvt({}), 0);
}
