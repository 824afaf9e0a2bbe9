// The session toolbar's state: the pin read from the machine's UI option, collapse and hide kept
// per session by the core and read once, and switches that store what the user now sees.

#include "models/toolbar/ToolbarState.h"

#include <QSignalSpy>

#include "LiveSession.h"
#include "LogCapture.h"
#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "models/session/FFI.h"
#include "models/window/AppOptions.h"

using namespace Qt::StringLiterals;

// The tests build ToolbarState objects over one live session and check both what they show and
// what was stored. The pin is decoded when the object is constructed, so its text must be stored
// beforehand, while collapse and hide arrive later through init. A second ToolbarState on the same
// context plays the part of a new page, sharing nothing with the first but the stored values.
class ToolbarStateTest : public LiveSession
{
protected:
    void setStoredState(const QString &text)
    {
        // Waits for the write to finish, so a ToolbarState constructed next reads the new text.
        testcore::resultOf(context().options().setLocalUiOption(u"remoteMenubarState"_s, text));
    }
    bool stored(const char *option)
    {
        // Asks the core directly, so a test can tell the stored value from the one ToolbarState
        // shows.
        return context().platformFFI().sessionOps().sessionGetToggleOptionSync(
            ffi().sessionId(), QString::fromLatin1(option));
    }
};

TEST_F(ToolbarStateTest, ThePinIsReadFromTheMachinesOptionAndOnlyABadTextIsLogged)
{
    startSession();
    struct Case {
        const char *text;
        bool pin;
        bool logged;
    };
    const Case cases[] = {
        {"", false, false},
        {"{}", false, false},
        {R"({"pin":null})", false, false},
        {R"({"pin":true})", true, false},
        {R"({"pin":"true"})", false, true},
        {"[true]", false, true},
        {"{pin", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        setStoredState(QString::fromUtf8(c.text));
        // Created anew for each row and before the state, because the decoding to be captured
        // happens in the constructor.
        LogCapture log;
        ToolbarState state(context(), nullptr);
        EXPECT_EQ(state.pin(), c.pin);
        EXPECT_EQ(!log.matching(u"Failed to decode toolbar state "_s).isEmpty(), c.logged);
    }

    // The pin button stores the flipped value for every later session.
    setStoredState(QString());
    ToolbarState state(context(), nullptr);
    testcore::resultOf(state.switchPin());
    EXPECT_TRUE(state.pin());
    // The text is compared exactly, so key, spacing and value type are all part of the stored
    // form.
    EXPECT_EQ(context().options().localUiOption(u"remoteMenubarState"_s), uR"({"pin":true})"_s);
    EXPECT_TRUE(ToolbarState(context(), nullptr).pin());
}

TEST_F(ToolbarStateTest, InitReadsCollapseAndHideOnceAndANewPageOfTheSessionSeesThem)
{
    startSession();
    ToolbarState first(context(), nullptr);
    QSignalSpy initialized(&first, &ToolbarState::initializedChanged);
    // Clears the calls recorded so far, so that the counts below cover init alone.
    control().reset();
    // Deliberately not awaited, so the next init overlaps it. One run makes two reads, for
    // collapse and hide; a second run that also read would make it four.
    const QFuture<void> reading = first.init(ffi());
    testcore::resultOf(first.init(ffi())); // while the first runs
    testcore::resultOf(reading);
    EXPECT_EQ(control().calls("session_get_toggle_option").size(), 2u) << "the second read nothing";
    EXPECT_TRUE(first.initialized());
    EXPECT_EQ(initialized.size(), 1);
    EXPECT_FALSE(first.collapse());
    EXPECT_FALSE(first.hide());
    testcore::resultOf(first.init(ffi()));
    EXPECT_EQ(control().calls("session_get_toggle_option").size(), 2u) << "nor one after it";

    QSignalSpy hidden(&first, &ToolbarState::hideChanged);
    const QFuture<void> hiding = first.switchHide(ffi());
    EXPECT_TRUE(first.hide()) << "at once, before the core stored it";
    EXPECT_EQ(hidden.size(), 1);
    testcore::resultOf(hiding);
    testcore::resultOf(first.switchCollapse(ffi()));

    // The same session in a new page (a rebuilt view or a tab moved to another window).
    ToolbarState second(context(), nullptr);
    testcore::resultOf(second.init(ffi()));
    EXPECT_TRUE(second.collapse());
    EXPECT_TRUE(second.hide());
}

// A switch flips the shown value and stores the result. Here true is shown and false is stored, so
// the switch must give false in both places; flipping the stored value would have left true in the
// core.
TEST_F(ToolbarStateTest, ASwitchAfterAnAutomaticCollapseStoresWhatIsShown)
{
    startSession();
    ToolbarState state(context(), nullptr);
    testcore::resultOf(state.init(ffi()));
    // The toolbar collapsed by itself (not stored); the user expands it with the handle.
    state.setCollapse(true);
    testcore::resultOf(state.switchCollapse(ffi()));
    EXPECT_FALSE(state.collapse());
    EXPECT_FALSE(stored("collapse_toolbar")) << "stored as shown: expanded";
    testcore::resultOf(state.switchCollapse(ffi()));
    EXPECT_TRUE(stored("collapse_toolbar"));
    testcore::resultOf(state.switchHide(ffi()));
    testcore::resultOf(state.switchHide(ffi()));
    // Two switches bring hide back to off. The option names must be spelled as the core knows
    // them, one with an underscore and the other with a hyphen.
    EXPECT_FALSE(stored("hide-toolbar"));
}

TEST_F(ToolbarStateTest, AFailedReadStillInitialisesAndReportsTheFailure)
{
    startSession();
    ToolbarState state(context(), nullptr);
    control().script("session_get_toggle_option", {{"fail", {{"code", "UNAVAILABLE"}}}});
    const QFuture<void> reading = state.init(ffi());
    // Waits without taking the result, since this future ends in an error that the next line
    // inspects.
    testcore::waitFor(reading);
    EXPECT_TRUE(async::errorOf(reading));
    // A page waiting for initialized is released even after a failed read, with collapse left at
    // its default of false.
    EXPECT_TRUE(state.initialized());
    EXPECT_FALSE(state.collapse());
}
