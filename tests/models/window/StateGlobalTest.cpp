// The window state.

#include "models/window/StateGlobal.h"

#include <QSignalSpy>

#include "ModelTest.h"

using namespace Qt::StringLiterals;

class StateGlobalTest : public ModelTest
{
};

TEST_F(StateGlobalTest, FullscreenAndMaximizedKeepTheirRules)
{
    StateGlobal &state = newContext().stateGlobal();
    // The spy has to be connected before the first change, or the request of that change would not
    // be counted.
    QSignalSpy native(&state, &StateGlobal::nativeFullscreenRequested);
    EXPECT_EQ(state.windowId(), -1);
    EXPECT_EQ(state.tabBarHeight(), 28);

    state.setFullscreen(true);
    state.setFullscreen(true);
    EXPECT_EQ(native.count(), 1) << "a second call changes nothing";
    EXPECT_FALSE(state.showTabBar());
    EXPECT_EQ(state.tabBarHeight(), 0);
    EXPECT_EQ(state.resizeEdgeSize(), 0.0);

    // The request is dropped, not postponed: after fullscreen ends the window is still not
    // maximized.
    state.setMaximized(true);
    EXPECT_FALSE(state.maximized()) << "ignored while fullscreen";
    // The second argument suppresses the request to the native window, so the count stays at 1
    // while the tab bar and the 5.0 resize edge return.
    state.setFullscreen(false, false);
    EXPECT_EQ(native.count(), 1) << "the caller changed the native window itself";
    EXPECT_FALSE(state.maximized());
    EXPECT_TRUE(state.showTabBar());
    EXPECT_EQ(state.resizeEdgeSize(), 5.0);

    // A maximized window has no resize edge, and restoring it brings the edge back.
    state.setMaximized(true);
    EXPECT_EQ(state.resizeEdgeSize(), 0.0);
    state.setMaximized(false);
    EXPECT_EQ(state.resizeEdgeSize(), 5.0);
}

TEST_F(StateGlobalTest, InputSourceIsCachedUntilForcedOrChanged)
{
    StateGlobal &state = openedContext().stateGlobal();
    control().script("main_get_input_source", {{"value", "Input source 1"}});
    EXPECT_EQ(state.getInputSource(), u"Input source 1"_s);
    // The second read is served from the cache, which the single recorded call proves.
    EXPECT_EQ(state.getInputSource(), u"Input source 1"_s);
    EXPECT_EQ(control().calls("main_get_input_source").size(), 1u);

    control().script("main_get_input_source", {{"value", "Input source 2"}});
    // Setting a source must also replace the cached one, or the plain read below would still give
    // source 1.
    testcore::resultOf(state.setInputSource(QUuid::createUuid(), u"Input source 2"_s));
    EXPECT_EQ(state.getInputSource(), u"Input source 2"_s);
    EXPECT_EQ(control().lastArgs("main_set_input_source")["value"], "Input source 2");

    // The core's answer changes here without a set, so only a forced read can notice it.
    control().script("main_get_input_source", {{"value", "Input source 1"}});
    EXPECT_EQ(state.getInputSource(true), u"Input source 1"_s);
}

TEST_F(StateGlobalTest, ResolutionChoicesPerPeerAndDisplay)
{
    StateGlobal &state = newContext().stateGlobal();
    EXPECT_FALSE(state.getLastResolutionGroupValue(u"p"_s, 0));
    // Choices are kept per peer and display: storing one for display 1 leaves display 0 without a
    // value.
    state.setLastResolutionGroupValue(u"p"_s, 1, u"1920x1080"_s);
    EXPECT_EQ(state.getLastResolutionGroupValue(u"p"_s, 1), u"1920x1080"_s);
    EXPECT_FALSE(state.getLastResolutionGroupValue(u"p"_s, 0));
    // The reset names only the peer, so it drops the choices of its displays without being told
    // which.
    state.resetLastResolutionGroupValues(u"p"_s);
    EXPECT_FALSE(state.getLastResolutionGroupValue(u"p"_s, 1));
}

TEST_F(StateGlobalTest, SubWindowsKeepTheirIdInTheState)
{
    ModelContext &window = newContext();
    // The state's window id starts at -1; taking the role must write 4 into it as well as set the
    // window type.
    window.setSubWindowRole(4, WindowType::FileTransfer);
    EXPECT_EQ(window.stateGlobal().windowId(), 4);
    EXPECT_EQ(window.windowType(), WindowType::FileTransfer);
}
