// The per-peer states of a window: tags, what init does with an existing value, removal, the
// connection type and the window's tab count.

#include "models/session/SharedStates.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "QtPrinting.h"

using namespace Qt::StringLiterals;

namespace {
const QString kPeerA = u"123"_s;
const QString kPeerB = u"456"_s;
} // namespace

// The tag is the prefix, an underscore and the peer id, which keeps the states of several peers
// apart in one registry. The braces in the zoom-cursor tag are literal text, not a placeholder.
// The tab count belongs to the window, so its tag ends at the underscore.
TEST(SharedStates, TagsArePrefixAndPeerId)
{
    const std::pair<QString, QString> tags[] = {
        {PrivacyModeState::tag(kPeerA), u"privacy_mode_123"_s},
        {BlockInputState::tag(kPeerA), u"block_input_123"_s},
        {CurrentDisplayState::tag(kPeerA), u"current_display_123"_s},
        {KeyboardEnabledState::tag(kPeerA), u"keyboard_enabled_123"_s},
        {ShowRemoteCursorState::tag(kPeerA), u"show_remote_cursor_123"_s},
        {ShowRemoteCursorLockState::tag(kPeerA), u"show_remote_cursor_lock_123"_s},
        {RemoteCursorMovedState::tag(kPeerA), u"remote_cursor_moved_123"_s},
        {FingerprintState::tag(kPeerA), u"fingerprint_123"_s},
        {PeerBoolOption::tag(kPeerA), u"peer_{zoom-cursor}_123"_s},
        {UnreadChatCountState::tag(kPeerA), u"unread_chat_count_123"_s},
        {ConnectionTypeState::tag(kPeerA), u"connection_type_123"_s},
        {RemoteCountState::tag(), u"remote_count_"_s},
    };
    for (const auto &[tag, expected] : tags)
        EXPECT_EQ(tag, expected);
}

TEST(SharedStates, InitialValuesAndWhatASecondInitKeeps)
{
    InstanceRegistry registry;
    EXPECT_EQ(KeyboardEnabledState::find(registry, kPeerA), nullptr) << "not found before init";

    initSharedStates(registry, kPeerA);
    EXPECT_EQ(PrivacyModeState::find(registry, kPeerA)->value(), QString());
    EXPECT_FALSE(BlockInputState::find(registry, kPeerA)->value());
    EXPECT_EQ(CurrentDisplayState::find(registry, kPeerA)->value(), 0);
    // Of the bool states checked here, this is the only one that starts out true: the keyboard is
    // available until the peer takes it away.
    EXPECT_TRUE(KeyboardEnabledState::find(registry, kPeerA)->value());
    EXPECT_FALSE(ShowRemoteCursorState::find(registry, kPeerA)->value());
    EXPECT_FALSE(ShowRemoteCursorLockState::find(registry, kPeerA)->value());
    EXPECT_FALSE(RemoteCursorMovedState::find(registry, kPeerA)->value());
    EXPECT_EQ(FingerprintState::find(registry, kPeerA)->value(), QString());
    EXPECT_FALSE(PeerBoolOption::find(registry, kPeerA)->value());
    EXPECT_EQ(UnreadChatCountState::find(registry, kPeerA)->value(), 0);
    EXPECT_EQ(ConnectionTypeState::find(registry, kPeerA), nullptr)
        << "the tab adds the connection type";

    // The pointer is kept to show below that a second init resets the existing object instead of
    // replacing it, so whoever holds or observes it stays connected.
    ObservableBool *blockInput = BlockInputState::find(registry, kPeerA);
    // Six states are moved off their initial values, since a state still at its default could not
    // show whether the second init resets it.
    PrivacyModeState::find(registry, kPeerA)->setValue(u"privacy_mode_impl_virtual_display"_s);
    blockInput->setValue(true);
    CurrentDisplayState::find(registry, kPeerA)->setValue(2);
    FingerprintState::find(registry, kPeerA)->setValue(u"ab:cd"_s);
    UnreadChatCountState::find(registry, kPeerA)->setValue(4);
    KeyboardEnabledState::find(registry, kPeerA)->setValue(false);
    // Created after the value became true, so it counts only the change back to false made by the
    // second init.
    QSignalSpy blockInputChanges(blockInput, &ObservableBool::valueChanged);

    initSharedStates(registry, kPeerA);
    EXPECT_EQ(
        PrivacyModeState::find(registry, kPeerA)->value(), u"privacy_mode_impl_virtual_display"_s)
        << "the privacy-mode key stays";
    EXPECT_EQ(BlockInputState::find(registry, kPeerA), blockInput) << "the same value, reset";
    EXPECT_FALSE(blockInput->value());
    EXPECT_EQ(blockInputChanges.size(), 1);
    EXPECT_EQ(CurrentDisplayState::find(registry, kPeerA)->value(), 0);
    EXPECT_EQ(FingerprintState::find(registry, kPeerA)->value(), QString());
    EXPECT_EQ(UnreadChatCountState::find(registry, kPeerA)->value(), 0);
    // Reset here means back to the initial value, which for the keyboard is true and not false.
    EXPECT_TRUE(KeyboardEnabledState::find(registry, kPeerA)->value());
}

TEST(SharedStates, TheZoomCursorOptionAsksItsGetterOnceEachInit)
{
    InstanceRegistry registry;
    int asked = 0;
    // The comma operator counts the call and then returns the option's value. The counter is
    // captured by reference, so both lambdas add to the same one.
    PeerBoolOption::init(registry, kPeerA, [&] { return ++asked, true; });
    EXPECT_TRUE(PeerBoolOption::find(registry, kPeerA)->value());
    PeerBoolOption::init(registry, kPeerA, [&] { return ++asked, false; });
    EXPECT_FALSE(PeerBoolOption::find(registry, kPeerA)->value());
    // Two inits give two questions. The finds in between read the stored value and do not ask the
    // getter.
    EXPECT_EQ(asked, 2);
}

TEST(SharedStates, RemovalTakesOnlyThatPeersPageStates)
{
    InstanceRegistry registry;
    removeSharedStates(registry, kPeerA); // nothing registered: nothing happens
    initSharedStates(registry, kPeerA);
    initSharedStates(registry, kPeerB);
    // Needs its own init because initSharedStates leaves the connection type out;
    // removeSharedStates leaves it alone in the same way.
    ConnectionTypeState::init(registry, kPeerA);
    // A QPointer turns null when its object is destroyed. It can therefore tell a deleted value
    // from one that was merely taken out of the registry, which a raw pointer could not.
    QPointer<ObservableText> fingerprint = FingerprintState::find(registry, kPeerA);

    removeSharedStates(registry, kPeerA);
    EXPECT_EQ(PrivacyModeState::find(registry, kPeerA), nullptr);
    EXPECT_EQ(KeyboardEnabledState::find(registry, kPeerA), nullptr);
    EXPECT_EQ(PeerBoolOption::find(registry, kPeerA), nullptr);
    EXPECT_EQ(UnreadChatCountState::find(registry, kPeerA), nullptr);
    EXPECT_TRUE(fingerprint.isNull()) << "the value itself goes";
    EXPECT_NE(ConnectionTypeState::find(registry, kPeerA), nullptr) << "it stays with the tab";
    EXPECT_NE(KeyboardEnabledState::find(registry, kPeerB), nullptr) << "other peers keep theirs";

    ConnectionTypeState::remove(registry, kPeerA);
    // Removing it a second time has to be harmless, just as removing the states of an unknown peer
    // is above.
    ConnectionTypeState::remove(registry, kPeerA);
    EXPECT_EQ(ConnectionTypeState::find(registry, kPeerA), nullptr);
}

TEST(SharedStates, WritesWithoutARegisteredValueAreSkipped)
{
    InstanceRegistry registry;
    // The return value says whether there was a registered value to write to, so a caller need not
    // look it up first.
    EXPECT_FALSE(BlockInputState::set(registry, kPeerA, true));
    initSharedStates(registry, kPeerA);
    EXPECT_TRUE(BlockInputState::set(registry, kPeerA, true));
    EXPECT_TRUE(BlockInputState::find(registry, kPeerA)->value());
}

TEST(SharedStates, ConnectionType)
{
    InstanceRegistry registry;
    ConnectionTypeState::init(registry, kPeerA);
    ConnectionType *type = ConnectionTypeState::find(registry, kPeerA);
    ConnectionTypeState::init(registry, kPeerA);
    EXPECT_EQ(ConnectionTypeState::find(registry, kPeerA), type) << "init keeps the object";

    EXPECT_FALSE(type->isValid());
    // Until it is set, the getter returns this placeholder text rather than an empty string.
    EXPECT_EQ(type->secure(), u"InvalidValueStr"_s);
    QSignalSpy changes(type, &ConnectionType::changed);
    type->setSecure(false);
    type->setDirect(false);
    // Validity needs all three parts: secure, direct and the stream type. Setting a flag to false
    // counts as setting it.
    EXPECT_FALSE(type->isValid()) << "the stream type is not set yet";
    type->setStreamType(QString());
    EXPECT_TRUE(type->isValid()) << "an empty stream type is a value";
    EXPECT_EQ(type->secure(), u"insecure"_s);
    EXPECT_EQ(type->direct(), u"_relay"_s);
    // The path is put together from the two texts checked above: "insecure" and "_relay" between
    // "assets/" and ".svg".
    EXPECT_EQ(type->iconPath(), u"assets/insecure_relay.svg"_s);
    // One notice for each of the three setters, as each of them moved its part away from the unset
    // value.
    EXPECT_EQ(changes.size(), 3);

    // All four combinations. A direct connection adds nothing to the name, so secure and direct
    // gives secure.svg, while secure without direct gives secure_relay.svg.
    const std::tuple<bool, bool, const char *> icons[] = {
        {true, true, "assets/secure.svg"},
        {true, false, "assets/secure_relay.svg"},
        {false, true, "assets/insecure.svg"},
        {false, false, "assets/insecure_relay.svg"},
    };
    for (const auto &[secure, direct, icon] : icons) {
        type->setSecure(secure);
        type->setDirect(direct);
        EXPECT_EQ(type->iconPath(), QLatin1StringView(icon));
    }
}

TEST(SharedStates, TheWindowsTabCountStartsAtOne)
{
    InstanceRegistry registry;
    EXPECT_EQ(RemoteCountState::find(registry), nullptr);
    RemoteCountState::init(registry);
    EXPECT_EQ(RemoteCountState::find(registry)->value(), 1);
    RemoteCountState::find(registry)->setValue(3);
    // A second init puts the count back from 3 to 1, unlike the connection type, whose second init
    // keeps the object it finds.
    RemoteCountState::init(registry);
    EXPECT_EQ(RemoteCountState::find(registry)->value(), 1);
}
