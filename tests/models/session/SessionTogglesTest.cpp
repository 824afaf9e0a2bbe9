// What the peer permits and the session toggles: the permission map and what losing the
// keyboard ends, view-only and show-my-cursor, the keyboard mode a session gets, options synced
// from elsewhere, and the clipboard the peer may write.

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include "FakeLockWindow.h"
#include "LiveSession.h"
#include "LogCapture.h"
#include "ModelTest.h"
#include "models/frames/ImageModel.h"
#include "models/input/InputModel.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SessionEventActions.h"
#include "models/session/SharedStates.h"
#include "models/window/StateGlobal.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;
using json = nlohmann::json;

namespace {

// SetUp registers the shared states under this id, and the tests pass the same id to the model.
// With any other id the state helpers below would find nothing to dereference.
const QString kPeer = u"123"_s;

// Values are QJsonValue rather than text so that a test can also send a bool, a number or null. A
// key given twice keeps its last value, and a key called "name" would replace the event's own
// name, because insert overwrites.
QJsonObject permissionEvent(std::initializer_list<std::pair<const char *, QJsonValue>> keys)
{
    QJsonObject event {{u"name"_s, u"permission"_s}};
    for (const auto &[key, value] : keys)
        event.insert(QString::fromLatin1(key), value);
    return event;
}

} // namespace

// Each test drives a real FFI and its models on an opened context. control() scripts the core's
// answers and records the calls made to it, so a test can check both the resulting state and what
// was asked.
class SessionToggles : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        m_context = &openedContext();
        // The per-peer states have to exist before a test runs, since keyboardState() and
        // showRemoteCursorState() dereference what find returns without a check.
        initSharedStates(m_context->registry(), kPeer);
        m_ffi = std::make_unique<FFI>(*m_context);
        // setViewOnly does nothing for a peer older than this, so the default has to be the first
        // version that passes.
        model().peerInfo().version = u"1.2.0"_s;
        // Drops the calls recorded while the session was being built, so that the tests count only
        // their own.
        control().reset();
    }
    void TearDown() override
    {
        // The FFI was built on the context taken from the base fixture, so it has to go before the
        // base tears down.
        m_ffi.reset();
        ModelTest::TearDown();
    }

    FfiModel &model() { return m_ffi->ffiModel(); }
    bool keyboardState()
    {
        return KeyboardEnabledState::find(m_context->registry(), kPeer)->value();
    }
    bool showRemoteCursorState()
    {
        return ShowRemoteCursorState::find(m_context->registry(), kPeer)->value();
    }
    // Makes the state global read the scripted source now. The reset afterwards keeps this read
    // out of the calls a test counts, so anything a test scripts itself has to come after this
    // helper.
    void useInputSource(const char *source)
    {
        control().script("main_get_input_source", {{"value", source}});
        m_context->stateGlobal().getInputSource(true);
        control().reset();
    }

    ModelContext *m_context = nullptr;
    std::unique_ptr<FFI> m_ffi;
};

TEST_F(SessionToggles, PermissionsAreGrantedUntilThePeerSaysOtherwiseAndMergePerKey)
{
    EXPECT_TRUE(model().peerPermissions().keyboard()) << "nothing reported yet";
    EXPECT_TRUE(model().peerPermissions().has(u"clipboard"_s));

    QSignalSpy changed(&model(), &FfiModel::changed);
    model().peerPermissions().update(permissionEvent({{"keyboard", u"false"_s}}), kPeer);
    EXPECT_FALSE(model().peerPermissions().keyboard());
    EXPECT_FALSE(keyboardState()) << "a remote-control session mirrors it per peer";
    EXPECT_EQ(changed.size(), 1);

    model().peerPermissions().update(permissionEvent({{"clipboard", u"true"_s}}), kPeer);
    EXPECT_FALSE(model().peerPermissions().keyboard())
        << "keys the event does not name keep their entries";
    EXPECT_TRUE(model().peerPermissions().has(u"clipboard"_s));

    // Anything but the text "true" takes a permission away.
    const QJsonValue notTrue[] = {u"TRUE"_s, true, 1, QJsonValue(), u""_s};
    for (const QJsonValue &value : notTrue) {
        SCOPED_TRACE(QJsonDocument(QJsonArray {value}).toJson().toStdString());
        // Granted again before each value. Without this the first rejected value would leave the
        // entry false, and the later ones would pass even if they were ignored.
        model().peerPermissions().update(permissionEvent({{"audio", u"true"_s}}), kPeer);
        model().peerPermissions().update(permissionEvent({{"audio", value}}), kPeer);
        EXPECT_FALSE(model().peerPermissions().has(u"audio"_s));
    }

    model().peerPermissions().clear(); // as every reconnect does
    // The entry was false until the clear. With the map empty the answer is true again, because a
    // key without an entry counts as granted.
    EXPECT_TRUE(model().peerPermissions().keyboard());
    EXPECT_TRUE(model().peerPermissions().all().isEmpty());
}

TEST_F(SessionToggles, UnknownOrNamelessPermissionKeysAreIgnored)
{
    LogCapture log;
    model().peerPermissions().update(
        permissionEvent({{"keyboard", u"true"_s}, {"", u"false"_s}, {"self_destruct", u"false"_s},
            {"__proto__", QJsonObject()}}),
        kPeer);
    // Only the known key is stored. The event's own "name" entry does not become a permission
    // either.
    EXPECT_EQ(model().peerPermissions().all(), (FfiModel::Permissions {{u"keyboard"_s, true}}));
    EXPECT_EQ(model().cachedPeerData().permissions.size(), 1) << "nor handed to another window";
    // Three keys are ignored here, but only two of them give this message.
    EXPECT_EQ(log.matching(u"unknown permission"_s).size(), 2);
}

TEST_F(SessionToggles, LosingTheKeyboardEndsRelativeMouseModeOnceWithItsTip)
{
    InputModel &input = m_ffi->inputModel();
    // The mode has to be on first, or its end below would prove nothing; the assertion stops the
    // test if it could not be turned on.
    ASSERT_NE(turnOnRelativeMouseMode(*m_ffi), nullptr);
    services().toasts.clear(); // the tip that says how to leave the mode
    model().peerPermissions().update(permissionEvent({{"clipboard", u"false"_s}}), kPeer);
    EXPECT_TRUE(input.relativeMouseMode()) << "another permission leaves it";

    model().peerPermissions().update(permissionEvent({{"keyboard", u"false"_s}}), kPeer);
    EXPECT_FALSE(input.relativeMouseMode());
    const QString tip = translate(*m_context, u"rel-mouse-permission-lost-tip"_s);
    EXPECT_EQ(services().toasts, QStringList {tip});

    EXPECT_FALSE(input.setRelativeMouseMode(true)) << "no relative mode without the keyboard";
    model().peerPermissions().update(permissionEvent({{"keyboard", u"false"_s}}), kPeer);
    EXPECT_FALSE(input.relativeMouseMode());
    // The tip belongs to the change from granted to denied. The count staying at 1 also shows that
    // the refused attempt to turn the mode on adds no toast.
    EXPECT_EQ(services().toasts.size(), 1) << "the keyboard was already gone: nothing was lost";
}

TEST_F(SessionToggles, ViewOnlyShowsThePeersCursorAndOldPeersHaveNone)
{
    QSignalSpy changed(&model(), &FfiModel::changed);
    model().setViewOnly(kPeer, true);
    EXPECT_TRUE(model().viewOnly());
    EXPECT_TRUE(showRemoteCursorState());
    EXPECT_EQ(changed.size(), 1);
    model().setViewOnly(kPeer, true);
    EXPECT_EQ(changed.size(), 1) << "no change, no notice";

    // Leaving it shows the cursor as the session's own toggle says.
    for (const bool toggle : {false, true}) {
        SCOPED_TRACE(toggle);
        // The first round finds view-only already on. The second needs this call, because the
        // round before it has left the mode.
        model().setViewOnly(kPeer, true);
        // Entering view-only has set the state to true, so an answer of false has to turn it off,
        // while an answer of true leaves it as it is.
        control().script("session_get_toggle_option_sync", {{"value", toggle}});
        model().setViewOnly(kPeer, false);
        EXPECT_FALSE(model().viewOnly());
        EXPECT_EQ(showRemoteCursorState(), toggle);
        EXPECT_EQ(
            control().lastArgs("session_get_toggle_option_sync")["arg"], "show-remote-cursor");
    }

    // The last round left this state true. It is put back to false so that the check below would
    // notice an old peer's call turning it on.
    ShowRemoteCursorState::set(m_context->registry(), kPeer, false);
    model().peerInfo().version = u"1.1.9"_s;
    model().setViewOnly(kPeer, true);
    EXPECT_FALSE(model().viewOnly()) << "a peer before 1.2.0 is left alone";
    EXPECT_FALSE(showRemoteCursorState());

    model().peerInfo().version = u"1.2.0"_s;
    // The view-only flag belongs to the session, while the cursor state is looked up by peer id. A
    // failed lookup must therefore not keep the flag from changing.
    model().setViewOnly(u"not-in-this-window"_s, true);
    EXPECT_TRUE(model().viewOnly()) << "a peer without states here still changes the session";
}

TEST_F(SessionToggles, ShowMyCursorNotifiesOnlyOnChange)
{
    QSignalSpy changed(&model(), &FfiModel::changed);
    // The flag starts out false, so this call changes nothing. Of the two calls with true that
    // follow, only the first is a change, which gives one notice in all.
    model().setShowMyCursor(false);
    EXPECT_EQ(changed.size(), 0);
    model().setShowMyCursor(true);
    model().setShowMyCursor(true);
    EXPECT_TRUE(model().showMyCursor());
    EXPECT_EQ(changed.size(), 1);
}

TEST_F(SessionToggles, TheKeyboardModeFollowsTheInputSourceAndWhatThePeerSupports)
{
    // The length of supported is also the number of questions expected, so each row pins where the
    // search stops. With "legacy" current and {false, false, true}, the current mode and map are
    // refused and translate is accepted: three questions, and translate is set. With "map"
    // current, map is asked about twice, first as the current mode and then as a candidate, hence
    // four answers.
    const struct {
        const char *name;
        const char *source;
        json current; // the core's current mode (null: none)
        std::vector<bool> supported; // answers in the order they are asked
        const char *expected; // the mode set, or nullptr for none
    } rows[] = {
        {"own key path: map replaces a supported translate", "Input source 2", "translate", {true},
            "map"},
        {"own key path: legacy when map is unsupported", "Input source 2", "translate",
            {false, true}, "legacy"},
        {"own key path: nothing supported", "Input source 2", nullptr, {false, false}, nullptr},
        {"core's path: a supported current mode is kept", "Input source 1", "translate", {true},
            nullptr},
        {"core's path: unsupported current mode, map", "Input source 1", "translate", {false, true},
            "map"},
        {"core's path: then translate", "Input source 1", "legacy", {false, false, true},
            "translate"},
        {"core's path: then legacy", "Input source 1", "map", {false, false, false, true},
            "legacy"},
        {"core's path: no current mode", "Input source 1", nullptr, {true}, "map"},
        {"core's path: nothing supported", "Input source 1", nullptr, {false, false, false},
            nullptr},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        useInputSource(row.source);
        // This is scripted for the own key path too, although that path must not ask for it; the
        // count at the end of the row checks that.
        control().script("session_get_keyboard_mode", {{"value", row.current}});
        for (const bool answer : row.supported)
            control().script("session_is_keyboard_mode_supported", {{"value", answer}});
        testcore::resultOf(model().checkDesktopKeyboardMode());
        // The call that sets the mode may arrive a little later, so the row waits up to five
        // seconds for it. For a row that expects none the condition holds at once, and the check
        // below sees what has been recorded by then.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !row.expected || !control().calls("session_set_keyboard_mode").empty(); },
            5000));
        const json sets = control().calls("session_set_keyboard_mode");
        if (row.expected) {
            // One call exactly, and the assertion also guards the index below. Being an ASSERT, it
            // ends the whole test and not just this row.
            ASSERT_EQ(sets.size(), 1u);
            EXPECT_EQ(sets[0]["args"]["value"], row.expected);
        } else {
            EXPECT_TRUE(sets.empty());
        }
        EXPECT_EQ(
            control().calls("session_is_keyboard_mode_supported").size(), row.supported.size());
        // The string_view makes this a comparison of the text; two const char pointers would be
        // compared by address.
        EXPECT_EQ(control().calls("session_get_keyboard_mode").size(),
            std::string_view(row.source) == "Input source 2" ? 0u : 1u)
            << "the own key path never asks for the current mode";
        // The counts above are per row, so the recorded calls must not carry over into the next
        // one.
        control().reset();
    }
}

TEST_F(SessionToggles, SyncedPeerOptionsReachTheirModels)
{
    model().handleSyncPeerOption({{u"k"_s, u"view-only"_s}, {u"v"_s, true}}, kPeer);
    EXPECT_TRUE(model().viewOnly());
    // The value of view-only has to be a real bool. Text is refused here, unlike in permission
    // events, where "true" as text is what grants.
    EXPECT_THROW(
        model().handleSyncPeerOption({{u"k"_s, u"view-only"_s}, {u"v"_s, u"false"_s}}, kPeer),
        std::invalid_argument)
        << "the dispatcher logs and drops it";
    EXPECT_TRUE(model().viewOnly());

    control().script("session_get_keyboard_mode", {{"value", "translate"}});
    // This event carries no value. It only prompts the model to fetch the mode, which is why the
    // answer is scripted beforehand and the result is waited for.
    model().handleSyncPeerOption({{u"k"_s, u"keyboard_mode"_s}}, kPeer);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return m_ffi->inputModel().keyboardMode() == "translate"_L1; }));

    model().handleSyncPeerOption({{u"k"_s, u"something-else"_s}, {u"v"_s, 3}}, kPeer);
    // Neither the keyboard mode nor the unknown option may lead to a new query of the input
    // source. The list covers the whole test, since SetUp emptied it.
    EXPECT_TRUE(control().calls("main_get_input_source").empty());
}

TEST_F(SessionToggles, ASwitchOfTheRendererReachesTheImageModel)
{
    QSignalSpy renderer(&m_ffi->imageModel(), &ImageModel::useTextureRenderChanged);
    model().handleUseTextureRender({{u"v"_s, u"Y"_s}}, m_ffi->sessionId());
    model().handleUseTextureRender({{u"v"_s, u"N"_s}}, m_ffi->sessionId());
    // Checked with ASSERT because the lines below index into the recorded signals. "Y" arrives as
    // true and "N" as false.
    ASSERT_EQ(renderer.size(), 2);
    EXPECT_EQ(renderer[0][0], true);
    EXPECT_EQ(renderer[1][0], false);
}

// --- The peer's clipboard ---

class PeerClipboard : public LiveSession
{
};

TEST_F(PeerClipboard, IsTakenOnlyWhenPermittedEnabledAndOfSaneSize)
{
    startSession();
    // The clipboard is set to "local" before each offer, so the text read back tells the outcome:
    // the offered text if it was taken, "local" if it was refused.
    const auto offer = [this](const QString &text) {
        QGuiApplication::clipboard()->setText(u"local"_s);
        deliver({{"name", "clipboard"}, {"content", text.toStdString()}});
        return QGuiApplication::clipboard()->text();
    };
    EXPECT_EQ(offer(u"from the peer"_s), u"from the peer"_s);

    deliver({{"name", "permission"}, {"clipboard", "false"}});
    EXPECT_EQ(offer(u"not permitted"_s), u"local"_s);
    // Granted again so that the next refusal can come only from the toggle.
    deliver({{"name", "permission"}, {"clipboard", "true"}});

    // The option is a negative one: true means that the clipboard is disabled.
    control().script("session_get_toggle_option_sync", {{"value", true}});
    EXPECT_EQ(offer(u"clipboard disabled"_s), u"local"_s);
    EXPECT_EQ(control().lastArgs("session_get_toggle_option_sync")["arg"], "disable-clipboard");

    // One character over the limit. As the text is plain ASCII, its length is the same in UTF-16
    // units and in UTF-8 bytes. The shorter text accepted next shows that the disabling answer no
    // longer applies, so the size is what refuses this one.
    EXPECT_EQ(offer(QString(sessionevents::kMaxClipboardText + 1, u'x')), u"local"_s);
    EXPECT_EQ(offer(QString(1000, u'y')), QString(1000, u'y'));
}
