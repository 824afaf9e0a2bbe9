// A client's card in the connection-manager window (permission board above, control panel
// below) driven against the stand-in with a demo visitor: the core's recorded calls follow the
// clicks, and the click guard drops a click that the core attributes to the visitor. With
// VELTHAR_SCREENSHOT_DIR set, the cards of a pending, a connected and a disconnected client are
// saved there in both themes (cm-cards-light.png, cm-cards-dark.png).

#include <QAbstractButton>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "WindowTest.h"
#include "models/cm/CmClickGuard.h"
#include "models/cm/CmControlPanelModel.h"
#include "models/cm/PermissionBoardModel.h"
#include "models/cm/ServerModel.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/window/WindowModels.h"
#include "ui/cm/CmControlPanel.h"
#include "ui/cm/PermissionBoard.h"
#include "ui/theme/MyTheme.h"
#include "ui/widgets/AudioInputView.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// What the next issue's window will hold per client: the board over the panel.
struct ClientCard {
    std::unique_ptr<PermissionBoardModel> board;
    std::unique_ptr<CmControlPanelModel> panel;
    // Belongs to the parent widget given to card(), unlike the two models, so it may be used only
    // while that parent lives.
    QFrame *view = nullptr;
};

// Fixture that puts a client's two models and their views on one frame. All cards share the
// window's server model and one click guard, and the panel's window hooks write to windowCalls()
// instead of touching a window. A test first gets a client into the server model, then calls
// card() with its id, and clicks through clickThroughGuard(), which moves the window's clock past
// the guard's wait so that the outcome can be read from the recorded calls.
class CmCardView : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        control().request({{"cmd", "cmReset"}});
        m_window = &openedWindow(u"cm"_s);
        FFI &global = m_window->createGlobalFfi();
        // As in the connection-manager window: app-wide events go to the global session.
        global.ffiModel().updateEventListener(global.sessionId(), QString());
        m_server = &m_window->windowModels().serverModel();
        // Waits for the service to start, so a test can connect a client at once.
        testcore::resultOf(m_server->startService());
        // Made before any card, because card() hands the guard by reference to both models.
        m_guard = std::make_unique<CmClickGuard>(*m_window);
    }
    void TearDown() override
    {
        // The reverse of how they were made: the cards' models were given the guard, and both were
        // given the window, which the base class takes down last.
        m_cards.clear();
        m_guard.reset();
        WindowTest::TearDown();
    }

    ServerModel &server() { return *m_server; }
    WindowContext &windowContext() { return *m_window; }
    QStringList &windowCalls() { return m_windowCalls; }

    ClientCard &card(int id, QWidget *parent)
    {
        auto shown = std::make_unique<ClientCard>();
        CmControlPanelModel::Hooks hooks;
        hooks.minimizeWindow = [this] { m_windowCalls << u"minimize"_s; };
        hooks.closeWindow = [this] { m_windowCalls << u"close"_s; };
        shown->board = std::make_unique<PermissionBoardModel>(*m_window, *m_server, *m_guard, id);
        shown->panel
            = std::make_unique<CmControlPanelModel>(*m_window, *m_server, *m_guard, id, hooks);
        shown->view = new QFrame(parent);
        // The id in the object name lets a test that shows several cards find each one again, such
        // as "card2" for client 2.
        shown->view->setObjectName(u"card%1"_s.arg(id));
        shown->view->setFixedSize(300, 360);
        auto *column = new QVBoxLayout(shown->view);
        column->addWidget(new PermissionBoard(*m_window, *shown->board, shown->view));
        column->addStretch(1);
        column->addWidget(new CmControlPanel(*m_window, *shown->panel, shown->view));
        m_cards.push_back(std::move(shown));
        // The card lives on the heap behind its pointer, so this reference stays valid when a
        // later card makes the vector grow.
        return *m_cards.back();
    }

    /// Clicks the button with that object name, then lets the guard's 120 ms pass.
    void clickThroughGuard(QWidget *root, const QString &name)
    {
        auto *button = root->findChild<QAbstractButton *>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        // Both counts are taken before the click and compared with "more than", since timers may
        // already be pending and earlier clicks have left their own calls in the record.
        const int armed = clock().pendingTimers();
        const auto read = control().calls("cm_get_click_time").size();
        QTest::mouseClick(button, Qt::LeftButton);
        // The core's answer to the check arms the guard's wait on the window's clock.
        ASSERT_TRUE(QTest::qWaitFor([&] { return clock().pendingTimers() > armed; }));
        // Moves the window's clock by the whole wait, so the guard goes on without real time
        // passing.
        clock().advance(CmClickGuard::kWait);
        // The second read of the click time comes after the wait; once it is recorded, the guard
        // has what it needs to pass or drop the click.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return control().calls("cm_get_click_time").size() > read; }));
        control().barrier();
    }

    std::unique_ptr<CmClickGuard> m_guard;

private:
    WindowContext *m_window = nullptr;
    ServerModel *m_server = nullptr;
    std::vector<std::unique_ptr<ClientCard>> m_cards;
    QStringList m_windowCalls;
};

} // namespace

TEST_F(CmCardView, ClicksReachTheCoreAndTheGuardDropsTheVisitorsOwn)
{
    const int id = control().request(
        {{"cmd", "cmConnect"}, {"name", "Ada"}, {"peer_id", "123456789"}})["id"];
    // The client reaches the model as an event after the request has returned, and the card is
    // made for an id the model should already know.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server().client(id) != nullptr; }));
    // A local window takes the card's frame with it at the end of the test, before TearDown()
    // deletes the models the views were built on.
    QWidget window;
    ClientCard &shown = card(id, &window);
    window.show();

    clickThroughGuard(shown.view, u"cm_accept"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server().client(id)->authorized; }));
    EXPECT_EQ(control().lastArgs("cm_login_res"), (nlohmann::json {{"connId", id}, {"res", true}}));
    // Accepting also asks for the window to be minimized. Comparing the whole list shows that no
    // close was asked for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowCalls() == QStringList {u"minimize"_s}; }));

    clickThroughGuard(shown.view, u"permission_keyboard"_s);
    // The model is waited on first: the permission changes there once the switch has gone through,
    // and the recorded arguments are read after that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server().client(id)->keyboard; }));
    EXPECT_EQ(control().lastArgs("cm_switch_permission"),
        (nlohmann::json {{"connId", id}, {"name", "keyboard"}, {"enabled", false}}));

    // The visitor clicks on this machine just now: the same click is theirs, and dropped.
    control().request({{"cmd", "cmRemoteClick"}, {"id", id}, {"atMs", clock().msecsSinceEpoch()}});
    // The keyboard switch above is already in the record, so the drop is shown by an unchanged
    // count and not by an empty list.
    const auto switches = control().calls("cm_switch_permission").size();
    QSignalSpy dropped(m_guard.get(), &CmClickGuard::clickDropped);
    clickThroughGuard(shown.view, u"permission_clipboard"_s);
    // The signal may have come while clickThroughGuard() was still running, and wait() sees only
    // later ones, so it is called only if nothing has been caught yet.
    ASSERT_TRUE(dropped.size() == 1 || dropped.wait());
    EXPECT_EQ(control().calls("cm_switch_permission").size(), switches);
    EXPECT_TRUE(server().client(id)->clipboard);

    // Later than 120 ms after the visitor's click, the local user's click counts again.
    clock().advance(1s);
    // The same path as the dropped click, now with the visitor's click a second and more in the
    // past, so it has to reach the core.
    clickThroughGuard(shown.view, u"cm_disconnect"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control().calls("cm_close_connection").empty(); }));
    EXPECT_EQ(control().lastArgs("cm_close_connection")["connId"], id);
}

TEST_F(CmCardView, PendingConnectedAndDisconnectedCardsInBothThemes)
{
    Client pending;
    pending.id = 1;
    pending.name = u"Ada"_s;
    pending.peerId = u"111222333"_s;
    pending.keyboard = pending.clipboard = pending.audio = true;
    // Each client is a copy of the one before with a few changes. The ended one therefore keeps
    // its authorization and its file and recording permissions, and differs from the connected one
    // only by its id, the ended voice call and the disconnected flag.
    Client connected = pending;
    connected.id = 2;
    connected.authorized = true;
    connected.file = connected.recording = true;
    connected.inVoiceCall = true;
    Client ended = connected;
    ended.id = 3;
    ended.inVoiceCall = false;
    ended.disconnected = true;
    // Fed straight into the model as events, without a connection in the core. That is enough here
    // because the cards are only looked at, not clicked.
    for (const Client &c : {pending, connected, ended}) {
        server().addConnection({{u"name"_s, u"add_connection"_s}, {u"client"_s, c.toJson()}});
    }
    for (const Theme *theme : {&MyTheme::lightTheme(), &MyTheme::darkTheme()}) {
        const QString name = theme->dark ? u"dark"_s : u"light"_s;
        SCOPED_TRACE(name.toStdString());
        // Applied before the widgets are made, so each round builds its window and cards afresh
        // under its own theme.
        MyTheme::apply(*theme);
        QWidget window;
        window.setAutoFillBackground(true);
        auto *row = new QHBoxLayout(&window);
        for (const int id : {1, 2, 3})
            row->addWidget(card(id, &window).view);
        window.show();
        // Lets the pending layout and show events run before visibility is checked and the window
        // is grabbed.
        QCoreApplication::processEvents();
        auto *pendingCard = window.findChild<QWidget *>(u"card1"_s);
        EXPECT_NE(pendingCard->findChild<QWidget *>(u"cm_accept"_s), nullptr);
        EXPECT_NE(pendingCard->findChild<QWidget *>(u"cm_cancel"_s), nullptr);
        auto *connectedCard = window.findChild<QWidget *>(u"card2"_s);
        EXPECT_NE(connectedCard->findChild<QWidget *>(u"cm_stopVoiceCall"_s), nullptr);
        EXPECT_NE(connectedCard->findChild<QWidget *>(u"permission_recording"_s), nullptr);
        auto *endedCard = window.findChild<QWidget *>(u"card3"_s);
        // The board still exists for a disconnected client and is merely hidden, so it is looked
        // up without a null check and tested for visibility.
        EXPECT_FALSE(endedCard->findChild<QWidget *>(u"permissionBoard"_s)->isVisible());
        EXPECT_NE(endedCard->findChild<QWidget *>(u"cm_close"_s), nullptr);

        const QImage shot = window.grab().toImage();
        if (qEnvironmentVariableIsSet("VELTHAR_SCREENSHOT_DIR")) {
            const QDir dir(qEnvironmentVariable("VELTHAR_SCREENSHOT_DIR"));
            // Saving does not create the directory; if it is missing, save() returns false and the
            // test fails here.
            ASSERT_TRUE(shot.save(dir.filePath(u"cm-cards-%1.png"_s.arg(name))));
        }
    }
    // The theme is shared by the whole process, so the light one is put back for the tests that
    // follow.
    MyTheme::apply(MyTheme::lightTheme());
}

TEST_F(CmCardView, TheAudioInputViewShowsTheBuildersViewOrNothing)
{
    QStringList seen;
    std::function<void(const QString &)> store;
    // Stands in for the real device menu: it notes the devices and the current one in a single
    // list, and keeps the setter so the test can choose a device later as a user would.
    const auto builder = [&](const QStringList &devices, const QString &current,
                             std::function<void(const QString &)> setDevice) -> QWidget * {
        seen = devices;
        seen << u"current: "_s + current;
        store = std::move(setDevice);
        return new QLabel(current);
    };
    control().config({{"sound-inputs", nlohmann::json::array({"Mic A"})}});
    QWidget *view = audioinputview::build(windowContext(), true, true, builder);
    // The view is returned before the devices are known; the builder runs once they have arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.isEmpty(); }));
    // One configured microphone gives two devices: the system sound comes first and is also the
    // current one when nothing has been chosen.
    EXPECT_EQ(seen, (QStringList {u"System Sound"_s, u"Mic A"_s, u"current: System Sound"_s}));
    EXPECT_NE(view->findChild<QLabel *>(), nullptr);
    store(u"System Sound"_s);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !control().calls("set_voice_call_input_device").empty(); }));
    EXPECT_EQ(control().lastArgs("set_voice_call_input_device"),
        (nlohmann::json {{"isCm", true}, {"device", ""}}))
        << "the default is stored as the empty text";
    // Made without a parent, so the test has to delete it itself.
    delete view;

    seen.clear();
    // Taking away the microphones alone would leave the system sound in the list; with the
    // loopback off as well, no device remains.
    control().config({{"sound-inputs", nlohmann::json::array()}, {"audio-loopback", "N"}});
    QWidget *none = audioinputview::build(windowContext(), false, false, builder);
    // There is no event to wait for when nothing should happen, so the test syncs with the core
    // before it checks that the builder was not called.
    control().barrier();
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(none->findChild<QLabel *>(), nullptr) << "no device: nothing shown";
    delete none;
}
