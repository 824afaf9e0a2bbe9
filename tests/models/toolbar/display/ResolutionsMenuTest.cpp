// The "Resolution" submenu of a session: when it shows, which entries it offers (original,
// fit local, custom, the peer's sizes), what a choice sends to the peer, the check of a custom
// size, and fitting the window once the peer reached the new size.

#include "models/toolbar/display/ResolutionsMenu.h"

#include <QSignalSpy>

#include "display/FakeWindowFitHost.h"
#include "models/canvas/CanvasModel.h"
#include "models/display/ScreenAdjustor.h"
#include "models/frames/ImageModel.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SessionStart.h"
#include "models/session/SharedStates.h"
#include "models/toolbar/display/CustomResolution.h"
#include "models/window/StateGlobal.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kPeer = u"123456789"_s;

} // namespace

TEST(CustomResolution, FieldsAcceptFourDigitsAndSizesBelowTwoHundredAreRefused)
{
    // Non-digits are dropped and the first four digits kept: "12345" becomes "1234" and " 1a9-2"
    // becomes "192".
    EXPECT_EQ(customresolution::fieldText(u"12345"_s), u"1234"_s);
    EXPECT_EQ(customresolution::fieldText(u" 1a9-2"_s), u"192"_s);

    // Three outcomes are told apart: a size to send, a refusal with a message, and neither. The
    // limit of 200 is inclusive and holds for each side alone, so 200 x 200 passes while 199 x
    // 1080 and 1920 x 0 are refused.
    const struct {
        const char *width;
        const char *height;
        std::optional<QSize> size;
        bool refused;
    } cases[] = {
        {"1920", "1080", QSize(1920, 1080), false}, {"200", "200", QSize(200, 200), false},
        {"199", "1080", std::nullopt, true}, {"1920", "0", std::nullopt, true},
        {"", "1080", std::nullopt, false}, // not a number: nothing to send, nothing to say
        {"-800", "600", std::nullopt, false},
        {"12345", "600", std::nullopt, false}, // more than the field holds
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        const auto checked
            = customresolution::check(QString::fromLatin1(c.width), QString::fromLatin1(c.height));
        EXPECT_EQ(checked.size, c.size);
        // An empty refusal does not mean the size is good: input that is no valid number yields
        // neither a size nor a message.
        EXPECT_EQ(!checked.refusal.isEmpty(), c.refused);
    }
    EXPECT_EQ(customresolution::parseSizeText(u"1600x900"_s), QSize(1600, 900));
    // Exactly two numbers are needed, so a third part makes the whole text invalid instead of
    // being ignored.
    EXPECT_EQ(customresolution::parseSizeText(u"1600x900x2"_s), std::nullopt);
    EXPECT_EQ(customresolution::parseSizeText(u"custom"_s), std::nullopt);
}

// Each test describes this machine's display and the peer's display, builds the entries or makes a
// choice, and reads the requests recorded by control(). SetUp() starts from a peer at its own
// 1920x1080 beside a local 2560x1440 display; tests call localDisplay() and peerShows() again to
// change that.
class ResolutionsMenuTest : public WindowFitTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the calls below already use its ffi() and
        // control().
        WindowFitTest::SetUp();
        localDisplay(R"({"w":2560,"h":1440})");
        peerShows({1920, 1080}, {1920, 1080}, {{2560, 1440}, {1920, 1080}, {1280, 720}});
    }
    void TearDown() override
    {
        // The menu was built from the base fixture's ffi() and adjustor(), so it has to go before
        // the base tears down.
        m_menu.reset();
        WindowFitTest::TearDown();
    }

    void localDisplay(const char *description)
    {
        // Earlier scripted answers are cleared first, so that a second call in the same test
        // replaces the description instead of leaving the old one to be answered. This clears the
        // scripts of other commands as well.
        control().request({{"cmd", "clearScripts"}});
        control().script("main_current_is_wayland", {{"value", false}}, 100);
        control().script("main_get_main_display", {{"value", description}}, 100);
    }
    /// The peer's shown display runs at `size`; its own size is `original`.
    void peerShows(QSize size, QSize original, const QList<Resolution> &resolutions)
    {
        // Tests pass an original size of 0x0 for a virtual display and a real size for a physical
        // one. The size is held both in the display record and in the model's rect, and both are
        // set here so that they agree.
        PeerInfo &pi = ffi().ffiModel().peerInfo();
        pi.currentDisplay = 0;
        pi.displays = {PeerInfo::Display(
            0, 0, size.width(), size.height(), false, original.width(), original.height())};
        pi.resolutions = resolutions;
        ffi().ffiModel().setRect(QRect(QPoint(0, 0), size));
    }
    ResolutionsMenu::Entries build() { return menu().build(); }
    nlohmann::json requests() { return control().calls("session_change_resolution"); }
    /// Chooses `value` and waits until the core took whatever was sent.
    void choose(const QString &value, const QString &width = {}, const QString &height = {})
    {
        // The answer has to be in place before the choice is made. A choice that sends nothing
        // leaves it unused.
        control().script("session_change_resolution", {{"value", nullptr}});
        testcore::resultOf(menu().onChanged(value, width, height));
    }

    // Created on first use and then shared by build(), choose() and any spy of the test. What the
    // menu remembers between calls, such as a chosen custom size, is therefore seen by the next
    // build().
    ResolutionsMenu &menu()
    {
        if (!m_menu)
            m_menu = std::make_unique<ResolutionsMenu>(ffi(), kPeer, &adjustor());
        return *m_menu;
    }
    PeerInfo &pi() { return ffi().ffiModel().peerInfo(); }
    StateGlobal &state() { return context().stateGlobal(); }

private:
    std::unique_ptr<ResolutionsMenu> m_menu;
};

TEST_F(ResolutionsMenuTest, ShownWithControlOfOneDisplayThatCanChange)
{
    EXPECT_TRUE(build().visible);

    pi().resolutions = {{1920, 1080}};
    EXPECT_FALSE(build().visible) << "one size on a physical display";
    // An original size of 0x0 makes the display virtual, and the submenu then shows even with an
    // empty list.
    peerShows({1920, 1080}, {0, 0}, {});
    EXPECT_TRUE(build().visible) << "a virtual display takes any size";

    // An index of -1 stands for all displays at once, so there is no single display whose size
    // could change.
    pi().currentDisplay = -1;
    EXPECT_FALSE(build().visible) << "all displays in one view";
    // A single display is shown again so that the missing keyboard permission alone hides the
    // submenu below.
    pi().currentDisplay = 0;

    ffi().ffiModel().peerPermissions().set({{u"keyboard"_s, false}});
    EXPECT_FALSE(build().visible) << "no control of the peer";
}

TEST_F(ResolutionsMenuTest, EntriesOfAPhysicalDisplay)
{
    // At its own size the display offers its list and this machine's size, selected: its own.
    ResolutionsMenu::Entries entries = build();
    // The display already has its own size, so there is nothing to go back to.
    EXPECT_EQ(entries.original, std::nullopt);
    EXPECT_EQ(entries.fitLocal, QSize(2560, 1440)) << "known on the first build";
    EXPECT_FALSE(entries.custom);
    EXPECT_TRUE(entries.divider());
    // The sizes keep the order in which the peer listed them.
    EXPECT_EQ(entries.sizes, (QStringList {u"2560x1440"_s, u"1920x1080"_s, u"1280x720"_s}));
    EXPECT_EQ(entries.groupValue, u"1920x1080"_s);

    // Elsewhere, it offers its own size back when the peer lists it.
    peerShows({2560, 1440}, {1920, 1080}, {{2560, 1440}, {1920, 1080}});
    entries = build();
    EXPECT_EQ(entries.original, QSize(1920, 1080));
    EXPECT_EQ(entries.fitLocal, std::nullopt) << "it already has this machine's size";
    EXPECT_EQ(entries.groupValue, u"2560x1440"_s);
    // The current size still differs from the display's own 1920x1080, but the list no longer
    // holds that size, so the entry is not offered.
    peerShows({2560, 1440}, {1920, 1080}, {{2560, 1440}, {1280, 720}});
    EXPECT_EQ(build().original, std::nullopt) << "the peer cannot go back to it";

    // This machine's size is offered only when the peer lists it exactly.
    localDisplay(R"({"w":1366,"h":768})");
    EXPECT_EQ(build().fitLocal, std::nullopt);
    // With a description that cannot be parsed, the local size itself is unknown, not merely
    // missing from the peer's list.
    localDisplay("not json");
    EXPECT_EQ(build().fitLocal, std::nullopt);
    EXPECT_EQ(menu().localResolution(), std::nullopt);
}

TEST_F(ResolutionsMenuTest, EntriesOfAVirtualDisplay)
{
    // The list holds just the current size, which would hide the submenu on a physical display.
    peerShows({1920, 1080}, {0, 0}, {{1920, 1080}});
    const ResolutionsMenu::Entries entries = build();
    EXPECT_TRUE(entries.custom);
    // The custom fields start from the display's current size.
    EXPECT_EQ(entries.customStart, QSize(1920, 1080));
    EXPECT_EQ(entries.fitLocal, QSize(2560, 1440)) << "any size, listed or not";

    // Fit local asks for exactly this machine's size.
    control().script("session_change_resolution", {{"value", nullptr}});
    // 2560x1440 is not in the peer's list, yet it is sent unchanged because the display is
    // virtual.
    testcore::resultOf(menu().chooseFitLocal());
    const nlohmann::json args = control().lastArgs("session_change_resolution");
    EXPECT_EQ(args["display"], 0);
    EXPECT_EQ(args["width"], 2560);
    EXPECT_EQ(args["height"], 1440);
}

TEST_F(ResolutionsMenuTest, ChoicesSendOnlySizesThatChangeSomething)
{
    choose(u"1920x1080"_s);
    EXPECT_TRUE(requests().empty()) << "the current size";
    // Text that does not parse as a size is dropped without a request.
    choose(u"nonsense"_s);
    EXPECT_TRUE(requests().empty());
    choose(u"1280x720"_s);
    ASSERT_EQ(requests().size(), 1u);
    EXPECT_EQ(control().lastArgs("session_change_resolution")["width"], 1280);
    // The choice is also remembered outside the menu, by peer and display index.
    EXPECT_EQ(state().getLastResolutionGroupValue(kPeer, 0), u"1280x720"_s);
}

TEST_F(ResolutionsMenuTest, ACustomSizeBelowTwoHundredIsRefusedWithAMessage)
{
    peerShows({1920, 1080}, {0, 0}, {{1920, 1080}});
    // The spy watches the instance that choose() uses, since menu() hands out the same one for the
    // whole test.
    QSignalSpy refused(&menu(), &ResolutionsMenu::refused);
    choose(ResolutionsMenu::kCustom, u"150"_s, u"1080"_s);
    EXPECT_TRUE(requests().empty());
    ASSERT_EQ(refused.size(), 1);
    // The text carried by the signal is also shown as a toast.
    EXPECT_TRUE(services().toasts.contains(refused.front().front().toString()));

    choose(ResolutionsMenu::kCustom, u""_s, u"1080"_s);
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(refused.size(), 1) << "an empty field is no mistake to report";

    // The scripted answer changes nothing on the display, which stays at the listed 1920x1080. The
    // selection checked below thus comes from the choice and not from the size.
    choose(ResolutionsMenu::kCustom, u"1600"_s, u"1000"_s);
    ASSERT_EQ(requests().size(), 1u);
    EXPECT_EQ(control().lastArgs("session_change_resolution")["height"], 1000);
    // "custom" stays selected even when the display's size matches a listed one.
    EXPECT_EQ(build().groupValue, ResolutionsMenu::kCustom);
}

TEST_F(ResolutionsMenuTest, TheWindowFitsThreeSecondsAfterThePeerReachedTheSize)
{
    // The window is fitted only if the peer really reached the chosen size and the window is
    // neither maximized nor full screen. An unknown maximized state counts against fitting, just
    // like a maximized window.
    const struct {
        const char *what;
        QSize reached;
        std::optional<bool> maximized;
        bool fullscreen;
        bool fitted;
    } cases[] = {
        {"reached", {1280, 720}, false, false, true},
        {"not reached", {1920, 1080}, false, false, false},
        {"maximized", {1280, 720}, true, false, false},
        {"maximized unknown", {1280, 720}, std::nullopt, false, false},
        {"full screen", {1280, 720}, false, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Back to the old size for each row: the row before may have left the display at 1280x720,
        // and choosing the current size sends nothing.
        peerShows({1920, 1080}, {1920, 1080}, {{1920, 1080}, {1280, 720}});
        host.frame = QRectF(100, 100, 1930, 1000);
        host.frameChanges = 0;
        host.maximized = c.maximized;
        state().setFullscreen(c.fullscreen, false);
        choose(u"1280x720"_s);

        // The peer switches; the canvas follows in the original style.
        ffi().ffiModel().setRect(QRect(QPoint(0, 0), c.reached));
        pi().displays[0].width = c.reached.width();
        pi().displays[0].height = c.reached.height();
        ffi().canvasModel().setWindowMetrics(host.windowSize(), 1.0);
        control().script("session_get_view_style", {{"value", "original"}}, 2);
        testcore::resultOf(ffi().canvasModel().updateViewStyle(false));

        // One millisecond short of the delay nothing may move; the next millisecond completes it.
        clock().advance(ResolutionsMenu::kFitDelay - 1ms);
        EXPECT_EQ(host.frameChanges, 0);
        clock().advance(1ms);
        if (c.fitted) {
            // Reaching the delay only starts the fit, and the frame changes a little later, so the
            // change is waited for.
            ASSERT_TRUE(QTest::qWaitFor([&] { return host.frameChanges == 1; }, 5000));
            // The frame is the peer's size plus what surrounds it in the window: 1280 + 10 = 1290
            // wide and 720 + 68 = 788 high.
            EXPECT_EQ(host.frame.size(), QSizeF(1290, 788));
        } else {
            // There is no event to wait for when nothing is to happen. The barrier lets the core
            // finish this session's pending work first, so that the check does not simply come too
            // early.
            control().barrier(ffi().sessionIdText().toStdString());
            EXPECT_EQ(host.frameChanges, 0);
        }
        // Full screen and the recorded calls are undone here so that they do not reach the next
        // row.
        state().setFullscreen(false, false);
        control().reset();
    }
}

// Based on the plain model fixture, because the test starts a real session with the demo peer
// instead of describing the peer's display by hand.
class ResolutionChangeOnTheDemoPeer : public ModelTest
{
};

TEST_F(ResolutionChangeOnTheDemoPeer, TheNextFramesTakeTheNewSizeAndTheWindowFitsAfterTheDelay)
{
    // The display size has to be configured before the session starts, as the first frame is
    // expected to have it.
    control().config({{"demo-displays", "1920x1080"}});
    control().request({{"cmd", "endSessions"}});
    ModelContext &context = openedContext(u"remote"_s);
    RemoteCountState::init(context.registry());
    FakeWindowFitHost host;
    host.frame = QRectF(100, 100, 1930, 1000);
    FFI ffi(context);
    // Built from the session and the host, so it is declared after both and destroyed before them.
    ScreenAdjustor adjustor(ffi, host, [] {});
    ffi.canvasModel().setWindowMetrics(host.windowSize(), 1.0);
    SessionStart start;
    start.peerId = kPeer;
    ffi.start(start);
    ImageModel &images = ffi.imageModel();
    // The entries depend on what the peer reported, so the first frame of the expected size is
    // awaited before they are built.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return images.image() && images.image()->size() == QSize(1920, 1080); }, 10000));
    const ResolutionsMenu::Entries entries = ResolutionsMenu(ffi, kPeer, &adjustor).build();
    ASSERT_TRUE(entries.visible) << "the demo peer lists the sizes it supports";
    EXPECT_TRUE(entries.sizes.contains(u"1280x720"_s));
    EXPECT_EQ(entries.groupValue, u"1920x1080"_s);

    ResolutionsMenu menu(ffi, kPeer, &adjustor);
    testcore::resultOf(menu.onChanged(u"1280x720"_s));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return images.image() && images.image()->size() == QSize(1280, 720); }, 10000));
    EXPECT_EQ(ffi.ffiModel().rect(), QRect(0, 0, 1280, 720));
    // The new frames have arrived, but the test clock has not moved, so the delay is still running
    // however long the wait took.
    EXPECT_EQ(host.frameChanges, 0);

    clock().advance(ResolutionsMenu::kFitDelay);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.frameChanges == 1; }, 5000));
    // The frame keeps its centre. The old one, 1930x1000 at (100, 100), is centred on (1065, 600);
    // with 1290x788 the corner is 1065 - 645 = 420 and 600 - 394 = 206.
    EXPECT_EQ(host.frame, QRectF(420, 206, 1290, 788));
    // Closing is waited for while the host, the adjustor and the session objects still exist.
    testcore::resultOf(ffi.close());
}
