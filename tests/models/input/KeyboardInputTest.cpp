// The keyboard side of a session's input model against the stand-in's demo peer, which keeps
// the keys it receives: the pipeline's gates, modifiers and their release, lock keys, entering
// and leaving the view, and the key and button taps of the mobile actions.

#include <gtest/gtest.h>

#include "LiveSession.h"
#include "TestCore.h"
#include "TestKeys.h"
#include "common/ScanCodes.h"
#include "models/input/InputModel.h"
#include "models/input/MouseInput.h"
#include "models/window/StateGlobal.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using json = nlohmann::json;
using Logical = KeyEvent::Logical;
using namespace testkeys;

namespace {

// Fixture for the keyboard tests, with two views of the same key: control().calls() lists what the
// core was handed, and keysReceived() asks the demo peer what arrived. Tests that expect silence
// read the first, since nothing has to travel; tests that expect keys read the second.
class KeyboardInput : public LiveSession
{
protected:
    InputModel &input() { return ffi().inputModel(); }

    // Call this before the test has sent a key, because it wants the whole call list to be empty.
    // Shift goes in first so that the model's own state is checked too: a gate that stopped only
    // the sending but still set the flag or the release slot would be caught.
    void expectNothingForwarded()
    {
        input().handleKeyEvent(down(kLeftShift, Logical::shiftLeft));
        input().handleKeyEvent(down(kA, Logical::other, u"A"_s));
        EXPECT_TRUE(control().calls("session_handle_ui_key_event").empty());
        EXPECT_FALSE(input().shift());
        EXPECT_TRUE(input().toReleaseKeys().isEmpty());
    }

    /// The keys the demo peer received, as "down|up usage 'character' locks".
    QStringList keysReceived()
    {
        // Key messages are not awaited: wait until the peer has what the core was handed.
        const size_t handed = control().calls("session_handle_ui_key_event").size();
        // The number of keys to wait for is fixed before the polling starts, so the caller must
        // have sent all its keys by then.
        QStringList keys;
        // Polls for up to five seconds. A timeout is a non-fatal failure, so the keys of the last
        // poll are still returned and the caller's comparison shows what was there.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // Emptied on each poll, because the answer is read from its first entry every
                // time; without this the same keys would pile up and the count would overshoot.
                keys.clear();
                const json inputs = control().request(
                    {{"cmd", "demoInput"}, {"sessionId", sessionId()}})["input"];
                for (const json &each : inputs) {
                    if (each["op"] != "session_handle_ui_key_event")
                        continue;
                    const json &a = each["args"];
                    keys.append(QString::fromStdString(
                        std::string(a["downOrUp"].get<bool>() ? "down " : "up ")
                        + std::to_string(a["usbHid"].get<int>()) + " '"
                        + a["character"].get<std::string>() + "' "
                        + std::to_string(a["lockModes"].get<int>())));
                }
                // Equality, not "at least": a key that reaches the peer without having been handed
                // to the core ends in a timeout.
                return size_t(keys.size()) == handed;
            },
            5000));
        return keys;
    }
};

} // namespace

TEST_F(KeyboardInput, KeysReachThePeerAsTheirUsageIdWithTheirCharacter)
{
    startSession();
    input().handleKeyEvent(down(kA, Logical::other, u"a"_s));
    input().handleKeyEvent(key(KeyEvent::Kind::repeat, kA, Logical::other, u"a"_s));
    input().handleKeyEvent(up(kA));
    // The peer shows only the low part of the usage: 0x7003A arrives as 0x3A, which is 58.
    input().handleKeyEvent(down(0x7003A)); // F1: no character
    EXPECT_EQ(keysReceived(),
        (QStringList {u"down 4 'a' 0"_s, u"down 4 'a' 0"_s, u"up 4 '' 0"_s, u"down 58 '' 0"_s}))
        << "a repeat goes out as a press";
}

TEST_F(KeyboardInput, AViewOnlySessionSendsNoKeysAndKeepsNoFlags)
{
    startSession();
    // Scripted before the peer_info is delivered, so that a toggle read while that message is
    // handled comes back true. The ASSERT below stops the test if the session did not become
    // view-only, as the gate would then not be tested at all.
    control().script("session_get_toggle_option_sync", {{"value", true}}, -1);
    deliver({{"name", "peer_info"}, {"current_display", "0"}, {"displays", "[]"},
        {"version", "1.2.0"}}); // older peers have no view-only mode
    ASSERT_TRUE(model().viewOnly());
    expectNothingForwarded();
}

TEST_F(KeyboardInput, UnderAnotherInputSourceTheCoreForwardsTheKeys)
{
    startSession();
    control().script("main_get_input_source", {{"value", "Input source 1"}});
    context().stateGlobal().getInputSource(true);
    expectNothingForwarded();
}

TEST_F(KeyboardInput, ACameraSessionSendsNoKeys)
{
    // The camera session gets a window and an FFI of its own; the fixture's session is never
    // started here, so the call list can only hold this one's keys.
    ModelContext &window = openedContext(u"remote"_s);
    FFI camera(window);
    SessionStart start;
    start.peerId = kPeer;
    start.kind = WindowType::ViewCamera;
    camera.start(start);
    camera.inputModel().handleKeyEvent(down(kA, Logical::other, u"a"_s));
    EXPECT_TRUE(control().calls("session_handle_ui_key_event").empty());
    // The close is waited for while the camera object still exists; it is destroyed at the end of
    // this scope.
    testcore::resultOf(camera.close());
}

TEST_F(KeyboardInput, TheWindowsKeysNeverReachThePeerThisWay)
{
    startSession();
    // Both a press and a release of each key are tried, so a lone release slipping through would
    // fill the call list just as a press would.
    for (const quint32 windows : {InputModel::kLeftWindowsKey, InputModel::kRightWindowsKey}) {
        input().handleKeyEvent(down(windows, Logical::metaLeft));
        input().handleKeyEvent(up(windows, Logical::metaLeft));
    }
    EXPECT_FALSE(input().command());
    EXPECT_TRUE(control().calls("session_handle_ui_key_event").empty());
}

// Two records are compared: shift() is one flag for both sides, while toReleaseKeys() has a slot
// for each side.
TEST_F(KeyboardInput, ModifiersAreHeldPerKindAndReleasedPerSide)
{
    startSession();
    input().handleKeyEvent(down(kLeftShift, Logical::shiftLeft));
    input().handleKeyEvent(down(kRightShift, Logical::shiftRight));
    EXPECT_TRUE(input().shift());
    EXPECT_TRUE(input().toReleaseKeys()[ToReleaseKeys::lshift]);
    EXPECT_TRUE(input().toReleaseKeys()[ToReleaseKeys::rshift]);
    // With both shifts down, letting the right one go clears the shared flag and the right slot,
    // but the left slot stays set because that key is still owed a release.
    input().handleKeyEvent(up(kRightShift, Logical::shiftRight));
    EXPECT_FALSE(input().shift()) << "the flag is per kind, not per side";
    EXPECT_TRUE(input().toReleaseKeys()[ToReleaseKeys::lshift]);
    EXPECT_FALSE(input().toReleaseKeys()[ToReleaseKeys::rshift]);

    input().handleKeyEvent(down(kRightAlt, Logical::altRight));
    input().handleKeyEvent(up(kRightAlt, Logical::altRight));
    EXPECT_FALSE(input().toReleaseKeys()[ToReleaseKeys::ralt]);

    // A repeat without a press before it: the flag was false and has to stay so.
    input().handleKeyEvent(key(KeyEvent::Kind::repeat, kLeftControl, Logical::controlLeft));
    EXPECT_FALSE(input().ctrl()) << "a repeat changes no flag";
}

TEST_F(KeyboardInput, LeavingTheViewReleasesHeldModifiersAtThePeer)
{
    startSession();
    input().handleKeyEvent(down(kLeftShift, Logical::shiftLeft));
    input().handleKeyEvent(down(kLeftControl, Logical::controlLeft));
    input().enterOrLeave(false);
    EXPECT_FALSE(input().shift());
    EXPECT_FALSE(input().ctrl());
    EXPECT_TRUE(input().toReleaseKeys().isEmpty());
    // 225 is 0xE1, left shift, and 224 is 0xE0, left control. The list is compared in order, so
    // the releases must follow both presses, shift before control, and carry no character.
    EXPECT_EQ(keysReceived(),
        (QStringList {u"down 225 '' 0"_s, u"down 224 '' 0"_s, u"up 225 '' 0"_s, u"up 224 '' 0"_s}));
    EXPECT_TRUE(control().calls("session_enter_or_leave").empty())
        << "the application forwards the keys: the core is not told";

    // Entering reaches the core only after a delay, hence the wait instead of a direct look at the
    // call list.
    input().enterOrLeave(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control().calls("set_cur_session_id").empty(); }));
}

TEST_F(KeyboardInput, ReleasesThatCannotPassLeaveTheirSlotsButLeavingClearsTheFlags)
{
    startSession();
    input().handleKeyEvent(down(kLeftShift, Logical::shiftLeft));
    // The source changes while shift is down: its press went out through the application, but its
    // release meets the closed gate. The slot therefore stays set as a release still owed, while
    // the flag is cleared regardless.
    control().script("main_get_input_source", {{"value", "Input source 1"}});
    context().stateGlobal().getInputSource(true);
    input().enterOrLeave(false);
    EXPECT_FALSE(input().shift());
    EXPECT_TRUE(input().toReleaseKeys()[ToReleaseKeys::lshift]);
    EXPECT_EQ(control().calls("session_enter_or_leave").size(), 1u) << "the core forwards the keys";
}

TEST_F(KeyboardInput, EveryKeyCarriesTheLockKeys)
{
    // The three states add 2, 4 and 8 in the order of the fields, and the lowest bit stays unset.
    // {true, false, true} gives 2 + 8 = 10.
    const std::pair<LockStates, int> rows[]
        = {{{}, 0}, {{true, false, false}, 2}, {{false, true, false}, 4}, {{false, false, true}, 8},
            {{true, true, false}, 6}, {{true, false, true}, 10}, {{true, true, true}, 14}};
    startSession();
    for (const auto &[states, bits] : rows) {
        locks().states = states;
        EXPECT_EQ(input().buildLockModes(), bits);
    }
    // Set anew, because the loop left all three locks on, which would give 14.
    locks().states = {true, false, true};
    input().handleKeyEvent(down(kA, Logical::other, u"A"_s));
    EXPECT_EQ(keysReceived(), QStringList {u"down 4 'A' 10"_s});
}

TEST_F(KeyboardInput, MouseMessagesCarryTheHeldModifiers)
{
    startSession();
    input().handleKeyEvent(down(kLeftControl, Logical::controlLeft));
    input().handleKeyEvent(down(kRightAlt, Logical::altRight));
    testcore::resultOf(ffi().mouseInput().sendMouse(u"down"_s, MouseButton::left));
    // Parsed before comparing, so the order of the keys does not matter here. The side of a
    // modifier is lost on the way: right alt becomes plain "alt", and the values are the text
    // "true", not booleans.
    EXPECT_EQ(json::parse(control().lastArgs("session_send_mouse")["msg"].get<std::string>()),
        json({{"type", "down"}, {"buttons", "left"}, {"ctrl", "true"}, {"alt", "true"}}))
        << "modifiers not held are left out";
}

TEST_F(KeyboardInput, MobileKeysAreTappedAndBackDependsOnThePeersVersion)
{
    startSession();
    testcore::resultOf([&] {
        // The future is kept and waited for only after the clock has moved, since the release is
        // due 100 ms after the press. At 99 ms there is one call, the press; the last millisecond
        // brings the release.
        QFuture<void> tap = input().onMobileVolumeUp();
        clock().advance(99ms);
        EXPECT_EQ(control().calls("session_handle_ui_key_event").size(), 1u);
        clock().advance(1ms);
        return tap;
    }());
    EXPECT_EQ(keysReceived(), (QStringList {u"down 128 'ui_key' 0"_s, u"up 128 'ui_key' 0"_s}));

    // The change lies between 1.3.7 and 1.3.8: below it the back action is a right click, from it
    // on the back button.
    const std::pair<const char *, const char *> versions[]
        = {{"1.3.7", "right"}, {"1.3.8", "back"}, {"1.4.0", "back"}};
    for (const auto &[version, button] : versions) {
        SCOPED_TRACE(version);
        model().peerInfo().version = QString::fromLatin1(version);
        testcore::resultOf(input().onMobileBack());
        // The last message of the tap is its release, so "up" also shows that the tap ran to its
        // end.
        EXPECT_EQ(json::parse(control().lastArgs("session_send_mouse")["msg"].get<std::string>()),
            json({{"type", "up"}, {"buttons", button}}));
    }
    model().peerPermissions().set({{u"keyboard"_s, false}});
    // Compared with a count taken just before, as the back taps above have already filled the
    // list.
    const size_t sent = control().calls("session_send_mouse").size();
    testcore::resultOf(input().onMobileHome());
    EXPECT_EQ(control().calls("session_send_mouse").size(), sent) << "no keyboard permission";
}

TEST_F(KeyboardInput, TheKeyboardModeIsReadFromTheCoreWithLegacyForNoAnswer)
{
    startSession();
    control().script("session_get_keyboard_mode", {{"value", "map"}});
    testcore::resultOf(input().updateKeyboardMode());
    EXPECT_EQ(input().keyboardMode(), u"map"_s);
    // The mode is "map" at this point, so a null answer has to replace the known mode and not
    // leave it standing.
    control().script("session_get_keyboard_mode", {{"value", nullptr}});
    testcore::resultOf(input().updateKeyboardMode());
    EXPECT_EQ(input().keyboardMode(), u"legacy"_s);
}

TEST(ScanCodes, X11KeyCodesBecomeKeyboardUsages)
{
    // X11 key codes of a US keyboard, as the X server sends them.
    const std::pair<uint32_t, uint32_t> keys[] = {// Letters, in keyboard rows.
        {24, 0x14}, {25, 0x1A}, {26, 0x08}, {27, 0x15}, {28, 0x17}, {29, 0x1C}, {30, 0x18},
        {31, 0x0C}, {32, 0x12}, {33, 0x13}, {38, 0x04}, {39, 0x16}, {40, 0x07}, {41, 0x09},
        {42, 0x0A}, {43, 0x0B}, {44, 0x0D}, {45, 0x0E}, {46, 0x0F}, {52, 0x1D}, {53, 0x1B},
        {54, 0x06}, {55, 0x19}, {56, 0x05}, {57, 0x11}, {58, 0x10},
        // Digits 1 … 9, 0.
        {10, 0x1E}, {11, 0x1F}, {12, 0x20}, {13, 0x21}, {14, 0x22}, {15, 0x23}, {16, 0x24},
        {17, 0x25}, {18, 0x26}, {19, 0x27},
        // Modifiers, left and right told apart.
        {37, 0xE0}, {50, 0xE1}, {64, 0xE2}, {133, 0xE3}, {105, 0xE4}, {62, 0xE5}, {108, 0xE6},
        {134, 0xE7},
        // Lock keys: caps, num, scroll.
        {66, 0x39}, {77, 0x53}, {78, 0x47},
        // A few others: Escape, Enter, space, F1, F12, arrow left, keypad Enter.
        {9, 0x29}, {36, 0x28}, {65, 0x2C}, {67, 0x3A}, {96, 0x45}, {113, 0x50}, {104, 0x58}};
    for (const auto &[keycode, usageId] : keys) {
        SCOPED_TRACE(keycode);
        // The table holds only the low part of the usage; the keyboard page 0x70000 is added here,
        // so key code 38 with 0x04 must give 0x70004.
        EXPECT_EQ(scancodes::usbHidFromX11Keycode(keycode), 0x70000u | usageId);
    }
    // X11 key codes run from 8 to 255, so this tries both ends, values below the range, where
    // subtracting 8 would wrap around, and one far past any table.
    for (const uint32_t unknown : {0u, 7u, 8u, 255u, 100000u})
        EXPECT_FALSE(scancodes::usbHidFromX11Keycode(unknown)) << unknown;
}
