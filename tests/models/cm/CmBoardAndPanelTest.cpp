// A client's permission board and control panel in the connection-manager window: what they
// show for each kind and state of client and each option, and what their taps ask of the core.
// A decision shows only once the core took it; a refused one is reported and never looks done.

#include <QSignalSpy>

#include "CmFixture.h"
#include "models/cm/CmControlPanelModel.h"
#include "models/cm/PermissionBoardModel.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Keeps the order of the tiles, so comparing the result with a list checks the order as well as
// the names.
QStringList namesOf(const QList<PermissionTile> &tiles)
{
    QStringList names;
    for (const PermissionTile &tile : tiles)
        names << tile.name;
    return names;
}

/// The rows as action names, e.g. {"accept cancel", "disconnect"}.
QStringList shapeOf(const QList<QList<CmButton>> &rows)
{
    // An action that is not in this table comes out of value() as an empty string, so a new
    // CmAction needs an entry here before a shape can name it.
    static const QHash<CmAction, QString> names
        = {{CmAction::acceptAndElevate, u"acceptAndElevate"_s}, {CmAction::accept, u"accept"_s},
            {CmAction::cancel, u"cancel"_s}, {CmAction::audioInput, u"audioInput"_s},
            {CmAction::stopVoiceCall, u"stopVoiceCall"_s},
            {CmAction::acceptVoiceCall, u"acceptVoiceCall"_s},
            {CmAction::dismissVoiceCall, u"dismissVoiceCall"_s},
            {CmAction::switchSides, u"switchSides"_s}, {CmAction::elevate, u"elevate"_s},
            {CmAction::disconnect, u"disconnect"_s}, {CmAction::close, u"close"_s}};
    QStringList shape;
    for (const QList<CmButton> &row : rows) {
        QStringList line;
        for (const CmButton &button : row)
            line << names.value(button.action);
        // A space joins the buttons of one row and each row stays its own entry, so the shape
        // tells "accept cancel" on one row from the same two buttons on two rows.
        shape << line.join(u' ');
    }
    return shape;
}

// Listed in the order in which the board shows them. The tests index tiles by this order: 0 is the
// keyboard, 1 the clipboard, 5 the recording, and privacy_mode must stay last for mid(0, 7) to
// drop it.
const QStringList kAllPermissions = {u"keyboard"_s, u"clipboard"_s, u"audio"_s, u"file"_s,
    u"restart"_s, u"recording"_s, u"block_input"_s, u"privacy_mode"_s};

// Builds boards and panels over the fixture's server model and click guard, and records what the
// panels ask of the window instead of doing it. All panels of a test write to the same list, so a
// test that needs a clean record clears it between steps.
class CmCard : public CmFixture
{
protected:
    // Each call makes a new model, even for the same id. The models are held by pointer, so a
    // returned reference stays valid when a later call grows the vector.
    PermissionBoardModel &board(int id)
    {
        m_boards.push_back(
            std::make_unique<PermissionBoardModel>(context(), server(), guard(), id));
        return *m_boards.back();
    }
    CmControlPanelModel &panel(int id)
    {
        CmControlPanelModel::Hooks hooks;
        hooks.minimizeWindow = [this] { m_window << u"minimize"_s; };
        hooks.closeWindow = [this] { m_window << u"close"_s; };
        // Recorded as type, space, text, in the same list as "minimize" and "close", so an empty
        // list also means that no message box was shown.
        hooks.msgBox = [this](const MsgBoxRequest &box) { m_window << box.type + u' ' + box.text; };
        m_panels.push_back(
            std::make_unique<CmControlPanelModel>(context(), server(), guard(), id, hooks));
        return *m_panels.back();
    }
    QStringList &window() { return m_window; }
    void buildinOption(const char *key, const char *value)
    {
        control().config({{"buildin-options", nlohmann::json {{key, value}}}});
    }
    // The models were built on the fixture's context, server and guard, so they go before the base
    // class takes those down.
    void TearDown() override
    {
        m_boards.clear();
        m_panels.clear();
        CmFixture::TearDown();
    }

private:
    std::vector<std::unique_ptr<PermissionBoardModel>> m_boards;
    std::vector<std::unique_ptr<CmControlPanelModel>> m_panels;
    QStringList m_window;
};

} // namespace

// Runs one client of each kind through the board. For file, terminal and port-forward clients
// tiles() still lists every permission and only shown() is false, so the list alone does not tell
// whether a board is visible.
TEST_F(CmCard, TheBoardShowsThePermissionsOfTheClientsKind)
{
    struct Case {
        ClientType kind;
        bool privacyImpls;
        bool shown;
        QStringList names;
    };
    const QStringList withoutPrivacy = kAllPermissions.mid(0, 7);
    const Case cases[] = {
        {ClientType::remote, true, true, kAllPermissions},
        {ClientType::remote, false, true, withoutPrivacy},
        {ClientType::camera, true, true, {u"audio"_s, u"recording"_s}},
        {ClientType::file, true, false, kAllPermissions},
        {ClientType::terminal, true, false, kAllPermissions},
        {ClientType::portForward, true, false, kAllPermissions},
    };
    int id = 0;
    for (const Case &c : cases) {
        // The increment here also picks the client's id for this round, 1 to 6; without it every
        // case would use the same client.
        SCOPED_TRACE(++id);
        // Drops what the previous case scripted, so the empty privacy list of the second case does
        // not reach the camera case after it.
        control().reset();
        if (!c.privacyImpls)
            control().script("main_supported_privacy_mode_impls", {{"value", "[]"}}, 0);
        add(client(id, c.kind));
        PermissionBoardModel &model = board(id);
        EXPECT_EQ(model.shown(), c.shown);
        EXPECT_EQ(namesOf(model.tiles()), c.names);
    }
    // Client 1 is the remote one from the first case, so tiles 0 and 5 are its keyboard and
    // recording switches, one granted and one not.
    const QList<PermissionTile> tiles = board(1).tiles();
    EXPECT_EQ(tiles[0].tooltip, u"Enable keyboard/mouse: ON"_s);
    EXPECT_EQ(tiles[5].tooltip, u"Enable recording session: OFF"_s);

    Client ended = client(40);
    ended.disconnected = true;
    add(ended);
    EXPECT_FALSE(board(40).shown()) << "a disconnected client loses its board";
}

TEST_F(CmCard, ASwitchShowsOnceTheCoreTookItAndARefusedOneNeverLooksDone)
{
    allowRemoteClicks();
    add(client(3));
    PermissionBoardModel &model = board(3);
    // The keyboard starts granted, so a tap asks for the opposite: the request checked below
    // carries enabled false.
    model.tap(u"keyboard"_s);
    EXPECT_TRUE(model.tiles()[0].switching);
    EXPECT_TRUE(model.tiles()[0].on) << "not before the core answered";
    model.tap(u"keyboard"_s); // a second tap while the first is on its way does nothing
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.tiles()[0].switching; }));
    EXPECT_FALSE(model.tiles()[0].on);
    EXPECT_FALSE(server().client(3)->keyboard);
    const auto sent = control().calls("cm_switch_permission");
    // Two taps but a single request: the tap made while the tile was switching was dropped, not
    // queued.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["args"],
        (nlohmann::json {{"connId", 3}, {"name", "keyboard"}, {"enabled", false}}));

    // The core refuses to revoke the clipboard: it stays granted, and the user is told.
    control().script("cm_switch_permission", {{"fail", {{"message", "the peer did not answer"}}}});
    // Set up before the tap, so the signal cannot come before anyone listens.
    QSignalSpy failed(&server(), &ServerModel::decisionFailed);
    model.tap(u"clipboard"_s);
    ASSERT_TRUE(failed.wait());
    EXPECT_TRUE(server().client(3)->clipboard);
    EXPECT_TRUE(model.tiles()[1].on);
    EXPECT_FALSE(model.tiles()[1].switching);
    EXPECT_TRUE(failed[0][0].toString().contains(u"Enable clipboard"_s));
    ASSERT_EQ(services().toasts.size(), 1);
    EXPECT_TRUE(services().toasts[0].contains(u"the peer did not answer"_s));
}

TEST_F(CmCard, LockedPermissionsAndUnknownNamesChangeNothing)
{
    allowRemoteClicks();
    add(client(5));
    buildinOption("enable-perm-change-in-accept-window", "N");
    PermissionBoardModel &model = board(5);
    // The board reads the lock as a whole: with the option at "N" no tap gets through, whatever
    // permission it names.
    EXPECT_FALSE(model.mayChange());
    model.tap(u"keyboard"_s);
    model.tap(u"camera"_s);
    // That nothing was sent can only be checked after the barrier; before it a request might still
    // be on its way.
    control().barrier();
    EXPECT_TRUE(control().calls("cm_switch_permission").empty());
    EXPECT_TRUE(server().client(5)->keyboard);

    // The same model is asked again after the reset and now allows changes, so the lock is not
    // fixed when the board is built.
    control().reset();
    EXPECT_TRUE(model.mayChange());
    model.tap(u"no_such_permission"_s);
    // Goes past the board straight to the server model, which must refuse a name it cannot switch
    // by itself: the future ends in an error and the core hears nothing.
    const QFuture<void> unknown = server().switchPermission(5, u"camera"_s, true);
    EXPECT_TRUE(testcore::errorOf(unknown));
    EXPECT_TRUE(control().calls("cm_switch_permission").empty());
}

TEST_F(CmCard, TheBoardsTapsPassTheClickGuard)
{
    add(client(6));
    PermissionBoardModel &model = board(6);
    // The core reports a click 20 ms before the test clock's present, which makes the tap below
    // look like the remote side's.
    control().script("cm_get_click_time", {{"value", double(clock().msecsSinceEpoch() - 20)}});
    // Counted before the tap, so the wait below can tell when the guard's own timer is armed.
    // Advancing the clock sooner would move time on before there is a timer to fire.
    const int armed = clock().pendingTimers();
    model.tap(u"audio"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock().pendingTimers() > armed; }));
    clock().advance(CmClickGuard::kWait);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control().calls("cm_get_click_time").empty(); }));
    control().barrier();
    EXPECT_TRUE(control().calls("cm_switch_permission").empty()) << "the remote side's click";
}

TEST_F(CmCard, ThePendingPanelFollowsApproveModeAndElevation)
{
    struct Case {
        const char *what;
        ClientType kind;
        const char *approveMode;
        bool canElevate;
        bool showElevation;
        bool hideElevateButton;
        QStringList shape;
    };
    // The elevating button needs all of these at once: a remote client, can-elevate, the server's
    // offer, a build that does not hide it, and an approve mode other than password. The first two
    // rows show none and all of them; each later row takes one away.
    const Case cases[] = {
        {"plain", ClientType::remote, "", false, false, false, {u"accept cancel"_s}},
        {"elevation offered", ClientType::remote, "", true, true, false,
            {u"acceptAndElevate"_s, u"accept cancel"_s}},
        {"elevation hidden by the build", ClientType::remote, "", true, true, true,
            {u"accept cancel"_s}},
        {"elevation not asked for", ClientType::remote, "", true, false, false,
            {u"accept cancel"_s}},
        {"a camera is not elevated", ClientType::camera, "", true, true, false,
            {u"accept cancel"_s}},
        {"password approval only", ClientType::remote, "password", true, true, false,
            {u"cancel"_s}},
    };
    int id = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        control().reset();
        control().config({{"can-elevate", c.canElevate ? "Y" : "N"}});
        if (c.hideElevateButton)
            buildinOption("hide-elevate-button-in-accept-window", "Y");
        setOption(u"approve-mode"_s, QString::fromLatin1(c.approveMode));
        // The option alone is not enough: the server model takes the approve mode over in this
        // update, which has to finish before the panel is asked.
        testcore::resultOf(server().updatePasswordModel());
        server().setShowElevation(c.showElevation);
        // The last argument leaves the client unauthorized, which is what puts the panel in its
        // pending form.
        add(client(++id, c.kind, false));
        CmControlPanelModel &model = panel(id);
        EXPECT_EQ(model.form(), CmControlPanelModel::Form::pending);
        EXPECT_EQ(shapeOf(model.rows()), c.shape);
    }
}

TEST_F(CmCard, TheConnectedPanelShowsCallsSwitchAndElevationAndTheEndedOneOnlyClose)
{
    control().config({{"can-elevate", "Y"}});
    buildinOption("hide-elevate-button-in-accept-window", "Y");
    server().setShowElevation(true);
    Client busy = client(1);
    busy.inVoiceCall = true;
    busy.incomingVoiceCall = true;
    busy.fromSwitch = true;
    add(busy);
    // Each flag of the client adds a row in a fixed order: the running call, the incoming call,
    // the switched sides, then elevation, with disconnect last.
    EXPECT_EQ(shapeOf(panel(1).rows()),
        (QStringList {u"audioInput stopVoiceCall"_s, u"acceptVoiceCall dismissVoiceCall"_s,
            u"switchSides"_s, u"elevate"_s, u"disconnect"_s}))
        << "elevation still shows after acceptance where the build hides it when accepting";
    EXPECT_TRUE(panel(1).rows()[0][0].onPress) << "the audio-input menu opens where pressed";

    server().setShowElevation(false);
    add(client(2, ClientType::file));
    EXPECT_EQ(shapeOf(panel(2).rows()), QStringList {u"disconnect"_s});

    Client ended = client(3);
    ended.disconnected = true;
    add(ended);
    EXPECT_EQ(panel(3).form(), CmControlPanelModel::Form::disconnected);
    EXPECT_EQ(shapeOf(panel(3).rows()), QStringList {u"close"_s});

    Client endedWhilePending = client(4, ClientType::remote, false);
    endedWhilePending.disconnected = true;
    add(endedWhilePending);
    // Compare client 3, which was authorized when it ended and gets only close. Being unaccepted
    // is decided before being disconnected.
    EXPECT_EQ(shapeOf(panel(4).rows()), QStringList {u"accept cancel"_s})
        << "a client that left before it was accepted keeps the pending panel";
}

TEST_F(CmCard, AcceptingMinimizesOnlyOnceTheCoreTookIt)
{
    allowRemoteClicks();
    control().config({{"can-elevate", "Y"}});
    server().setShowElevation(true);
    add(client(7, ClientType::remote, false));
    add(client(8, ClientType::remote, false));

    panel(7).trigger(CmAction::acceptAndElevate);
    EXPECT_FALSE(server().client(7)->authorized) << "not before the core answered";
    ASSERT_TRUE(QTest::qWaitFor([&] { return window().contains(u"minimize"_s); }));
    EXPECT_TRUE(server().client(7)->authorized);
    EXPECT_FALSE(server().showElevation());
    // Waited for separately, because the window may already be minimized before the elevation
    // request reaches the core.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control().calls("cm_elevate_portable").empty(); }));
    EXPECT_EQ(control().lastArgs("cm_login_res"), (nlohmann::json {{"connId", 7}, {"res", true}}));

    // Removes the minimize of client 7, so the empty list checked below speaks for client 8 alone.
    window().clear();
    control().script("cm_login_res", {{"fail", {{"message", "the visitor left"}}}});
    QSignalSpy failed(&server(), &ServerModel::decisionFailed);
    panel(8).trigger(CmAction::accept);
    ASSERT_TRUE(failed.wait());
    control().barrier();
    EXPECT_FALSE(server().client(8)->authorized) << "a refused acceptance stays pending";
    EXPECT_TRUE(window().isEmpty()) << "and the window stays up";
    EXPECT_TRUE(failed[0][0].toString().contains(u"the visitor left"_s));
}

TEST_F(CmCard, ThePanelsButtonsAskTheCore)
{
    allowRemoteClicks();
    Client c = client(9);
    c.inVoiceCall = true;
    c.fromSwitch = true;
    add(c);
    CmControlPanelModel &model = panel(9);
    // Triggered directly, without looking at rows(), so this checks which request an action makes
    // and not whether its button is shown. Disconnect comes last because it ends the connection
    // the other steps use.
    const std::pair<CmAction, const char *> sent[] = {
        {CmAction::stopVoiceCall, "cm_close_voice_call"},
        {CmAction::acceptVoiceCall, "cm_handle_incoming_voice_call"},
        {CmAction::switchSides, "cm_switch_back"},
        {CmAction::elevate, "cm_elevate_portable"},
        {CmAction::disconnect, "cm_close_connection"},
    };
    for (const auto &step : sent) {
        const char *op = step.second;
        SCOPED_TRACE(op);
        model.trigger(step.first);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !control().calls(op).empty(); }));
    }
    EXPECT_EQ(control().lastArgs("cm_handle_incoming_voice_call"),
        (nlohmann::json {{"id", 9}, {"accept", true}}));
    EXPECT_EQ(window(), QStringList {u"minimize"_s}) << "elevating minimizes the window";
}

TEST_F(CmCard, CloseShutsTheWindowOnlyAfterTheLastEndedClient)
{
    allowRemoteClicks();
    // Empties the core's client list, so the two connections made next are the only ones it
    // counts. Their ids come from the core because closing asks it how many clients remain.
    control().request({{"cmd", "cmReset"}});
    const int first = control().request({{"cmd", "cmConnect"}, {"authorized", true}})["id"];
    const int second = control().request({{"cmd", "cmConnect"}, {"authorized", true}})["id"];
    for (const int id : {first, second}) {
        control().request({{"cmd", "cmDisconnect"}, {"id", id}});
        Client ended = client(id);
        ended.disconnected = true;
        add(ended);
    }
    panel(first).trigger(CmAction::close);
    // Waits until the panel has asked for the number of clients; checking the window sooner would
    // pass even if the panel were about to close it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control().calls("cm_get_clients_length").empty(); }));
    control().barrier();
    EXPECT_TRUE(window().isEmpty()) << "another client is left";
    panel(second).trigger(CmAction::close);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window().contains(u"close"_s); }));
}

TEST_F(CmCard, TheAudioInputMenuListsTheCallsDevicesOrSaysThereAreNone)
{
    allowRemoteClicks();
    Client c = client(10);
    c.inVoiceCall = true;
    add(c);
    CmControlPanelModel &model = panel(10);
    QSignalSpy menu(&model, &CmControlPanelModel::audioInputMenuRequested);
    control().config({{"sound-inputs", nlohmann::json::array({"Mic A", "Mic B"})}});
    model.trigger(CmAction::audioInput, {40, 50});
    ASSERT_TRUE(menu.wait());
    EXPECT_EQ(menu[0][0].toPoint(), QPoint(40, 50));
    // With loopback sound available, "System Sound" is put ahead of the two configured
    // microphones.
    EXPECT_EQ(menu[0][1].toStringList(), (QStringList {u"System Sound"_s, u"Mic A"_s, u"Mic B"_s}));
    model.chooseAudioInput(u"Mic B"_s);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !control().calls("set_voice_call_input_device").empty(); }));
    EXPECT_EQ(control().lastArgs("set_voice_call_input_device")["isCm"], true);

    // Both settings are needed for an empty list: without inputs, loopback alone would still offer
    // "System Sound".
    control().config({{"sound-inputs", nlohmann::json::array()}, {"audio-loopback", "N"}});
    model.trigger(CmAction::audioInput, {1, 2});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window().isEmpty(); }));
    EXPECT_EQ(window(), QStringList {u"custom-nocancel-info no_audio_input_device_tip"_s});
    // Still the one signal from the first press: with no device the message box replaces the menu,
    // and no empty menu is requested.
    EXPECT_EQ(menu.size(), 1);
}
