// The per-peer states of a window: tags, what init does with an existing value, removal, the
// connection type and the window's tab count.

#include "models/session/SharedStates.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "QtPrinting.h"

using namespace Qt::StringLiterals;

namespace {
const QString kA = u"123"_s;
const QString kB = u"456"_s;
} // namespace

TEST(SharedStates, TagsArePrefixAndPeerId)
{
    const std::pair<QString, QString> tags[] = {
        {PrivacyModeState::tag(kA), u"privacy_mode_123"_s},
        {BlockInputState::tag(kA), u"block_input_123"_s},
        {CurrentDisplayState::tag(kA), u"current_display_123"_s},
        {KeyboardEnabledState::tag(kA), u"keyboard_enabled_123"_s},
        {ShowRemoteCursorState::tag(kA), u"show_remote_cursor_123"_s},
        {ShowRemoteCursorLockState::tag(kA), u"show_remote_cursor_lock_123"_s},
        {RemoteCursorMovedState::tag(kA), u"remote_cursor_moved_123"_s},
        {FingerprintState::tag(kA), u"fingerprint_123"_s},
        {PeerBoolOption::tag(kA), u"peer_{zoom-cursor}_123"_s},
        {UnreadChatCountState::tag(kA), u"unread_chat_count_123"_s},
        {ConnectionTypeState::tag(kA), u"connection_type_123"_s},
        {RemoteCountState::tag(), u"remote_count_"_s},
    };
    for (const auto &[tag, expected] : tags)
        EXPECT_EQ(tag, expected);
}

TEST(SharedStates, InitialValuesAndWhatASecondInitKeeps)
{
    InstanceRegistry registry;
    EXPECT_EQ(KeyboardEnabledState::find(registry, kA), nullptr) << "not found before init";

    initSharedStates(registry, kA);
    EXPECT_EQ(PrivacyModeState::find(registry, kA)->value(), QString());
    EXPECT_FALSE(BlockInputState::find(registry, kA)->value());
    EXPECT_EQ(CurrentDisplayState::find(registry, kA)->value(), 0);
    EXPECT_TRUE(KeyboardEnabledState::find(registry, kA)->value());
    EXPECT_FALSE(ShowRemoteCursorState::find(registry, kA)->value());
    EXPECT_FALSE(ShowRemoteCursorLockState::find(registry, kA)->value());
    EXPECT_FALSE(RemoteCursorMovedState::find(registry, kA)->value());
    EXPECT_EQ(FingerprintState::find(registry, kA)->value(), QString());
    EXPECT_FALSE(PeerBoolOption::find(registry, kA)->value());
    EXPECT_EQ(UnreadChatCountState::find(registry, kA)->value(), 0);
    EXPECT_EQ(ConnectionTypeState::find(registry, kA), nullptr)
        << "the tab adds the connection type";

    ObservableBool *blockInput = BlockInputState::find(registry, kA);
    PrivacyModeState::find(registry, kA)->setValue(u"privacy_mode_impl_virtual_display"_s);
    blockInput->setValue(true);
    CurrentDisplayState::find(registry, kA)->setValue(2);
    FingerprintState::find(registry, kA)->setValue(u"ab:cd"_s);
    UnreadChatCountState::find(registry, kA)->setValue(4);
    KeyboardEnabledState::find(registry, kA)->setValue(false);
    QSignalSpy blockInputChanges(blockInput, &ObservableBool::valueChanged);

    initSharedStates(registry, kA);
    EXPECT_EQ(PrivacyModeState::find(registry, kA)->value(), u"privacy_mode_impl_virtual_display"_s)
        << "the privacy-mode key stays";
    EXPECT_EQ(BlockInputState::find(registry, kA), blockInput) << "the same value, reset";
    EXPECT_FALSE(blockInput->value());
    EXPECT_EQ(blockInputChanges.size(), 1);
    EXPECT_EQ(CurrentDisplayState::find(registry, kA)->value(), 0);
    EXPECT_EQ(FingerprintState::find(registry, kA)->value(), QString());
    EXPECT_EQ(UnreadChatCountState::find(registry, kA)->value(), 0);
    EXPECT_TRUE(KeyboardEnabledState::find(registry, kA)->value());
}

TEST(SharedStates, TheZoomCursorOptionAsksItsGetterOnceEachInit)
{
    InstanceRegistry registry;
    int asked = 0;
    PeerBoolOption::init(registry, kA, [&] { return ++asked, true; });
    EXPECT_TRUE(PeerBoolOption::find(registry, kA)->value());
    PeerBoolOption::init(registry, kA, [&] { return ++asked, false; });
    EXPECT_FALSE(PeerBoolOption::find(registry, kA)->value());
    EXPECT_EQ(asked, 2);
}

TEST(SharedStates, RemovalTakesOnlyThatPeersPageStates)
{
    InstanceRegistry registry;
    removeSharedStates(registry, kA); // nothing registered: nothing happens
    initSharedStates(registry, kA);
    initSharedStates(registry, kB);
    ConnectionTypeState::init(registry, kA);
    QPointer<ObservableText> fingerprint = FingerprintState::find(registry, kA);

    removeSharedStates(registry, kA);
    EXPECT_EQ(PrivacyModeState::find(registry, kA), nullptr);
    EXPECT_EQ(KeyboardEnabledState::find(registry, kA), nullptr);
    EXPECT_EQ(PeerBoolOption::find(registry, kA), nullptr);
    EXPECT_EQ(UnreadChatCountState::find(registry, kA), nullptr);
    EXPECT_TRUE(fingerprint.isNull()) << "the value itself goes";
    EXPECT_NE(ConnectionTypeState::find(registry, kA), nullptr) << "it stays with the tab";
    EXPECT_NE(KeyboardEnabledState::find(registry, kB), nullptr) << "other peers keep theirs";

    ConnectionTypeState::remove(registry, kA);
    ConnectionTypeState::remove(registry, kA);
    EXPECT_EQ(ConnectionTypeState::find(registry, kA), nullptr);
}

TEST(SharedStates, WritesWithoutARegisteredValueAreSkipped)
{
    InstanceRegistry registry;
    EXPECT_FALSE(BlockInputState::set(registry, kA, true));
    initSharedStates(registry, kA);
    EXPECT_TRUE(BlockInputState::set(registry, kA, true));
    EXPECT_TRUE(BlockInputState::find(registry, kA)->value());
}

TEST(SharedStates, ConnectionType)
{
    InstanceRegistry registry;
    ConnectionTypeState::init(registry, kA);
    ConnectionType *type = ConnectionTypeState::find(registry, kA);
    ConnectionTypeState::init(registry, kA);
    EXPECT_EQ(ConnectionTypeState::find(registry, kA), type) << "init keeps the object";

    EXPECT_FALSE(type->isValid());
    EXPECT_EQ(type->secure(), u"InvalidValueStr"_s);
    QSignalSpy changes(type, &ConnectionType::changed);
    type->setSecure(false);
    type->setDirect(false);
    EXPECT_FALSE(type->isValid()) << "the stream type is not set yet";
    type->setStreamType(QString());
    EXPECT_TRUE(type->isValid()) << "an empty stream type is a value";
    EXPECT_EQ(type->secure(), u"insecure"_s);
    EXPECT_EQ(type->direct(), u"_relay"_s);
    EXPECT_EQ(type->iconPath(), u"assets/insecure_relay.svg"_s);
    EXPECT_EQ(changes.size(), 3);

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
    RemoteCountState::init(registry);
    EXPECT_EQ(RemoteCountState::find(registry)->value(), 1);
}
