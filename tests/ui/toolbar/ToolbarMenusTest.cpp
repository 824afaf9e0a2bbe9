// The toolbar's pin, mobile-actions and control buttons: the pin's look follows its state and a
// press stores the flip; the mobile-actions button exists for Android peers only and shows and
// hides their action bar; the control menu lists the session's actions with their key hints
// and a divider between the two runs.

#include <QAction>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>

#include "LiveSession.h"
#include "models/toolbar/ToolbarState.h"
#include "models/window/AppOptions.h"
#include "ui/dialogs/OverlayDialogManager.h"
#include "ui/dialogs/SessionDialogLayer.h"
#include "ui/toolbar/ControlMenu.h"
#include "ui/toolbar/MobileActionMenu.h"
#include "ui/toolbar/PinMenu.h"
#include "ui/toolbar/ToolbarMenu.h"
#include "ui/toolbar/ToolbarTheme.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// Sessions whose dialogs show in a real dialog layer, storing its options in the window's.
class LayerSessionWindow : public RecordingSessionWindow
{
public:
    // Has to be filled in before a session asks for its dialogs, because createDialogManager()
    // hands it on to the layer. The test sets `options` before it makes the FFI.
    DialogServices services;

    std::unique_ptr<SessionDialogs> createDialogManager(const QUuid &) override
    {
        return std::make_unique<SessionDialogLayer>(services, nullptr);
    }
};

class ToolbarMenusTest : public ModelTest
{
protected:
    void TearDown() override
    {
        // Runs pending deleteLater() calls while the fixture's context still exists, before the
        // base class takes it down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModelTest::TearDown();
    }
};

} // namespace

TEST_F(ToolbarMenusTest, ThePinShowsItsStateAndAPressStoresTheFlip)
{
    ModelContext &context = openedContext(u"remote"_s);
    // Declared before the state, which is its child. Locals are destroyed in reverse order, so the
    // state goes first and leaves its parent; the other way round the parent would try to delete
    // an object on the stack.
    QObject home;
    ToolbarState state(context, &home);
    ASSERT_FALSE(state.pin());
    PinMenu pin(context, state);
    EXPECT_TRUE(pin.isTopLevel());

    // The toolbar starts unpinned, so the first press pins and the second unpins. The tooltip
    // names what the next press will do: a pinned toolbar offers "Unpin Toolbar".
    const struct {
        bool pin;
        QString tooltip;
        QColor color;
        QString stored;
    } looks[] = {
        {true, u"Unpin Toolbar"_s, toolbartheme::kActiveColor, uR"({"pin":true})"_s},
        {false, u"Pin Toolbar"_s, toolbartheme::kInactiveColor, uR"({"pin":false})"_s},
    };
    EXPECT_EQ(pin.toolTip(), u"Pin Toolbar"_s);
    EXPECT_EQ(pin.shownBackground(), toolbartheme::kInactiveColor);
    for (const auto &look : looks) {
        SCOPED_TRACE(look.pin);
        const QImage before = pin.icon().pixmap(32).toImage();
        pin.click();
        EXPECT_EQ(state.pin(), look.pin);
        // Gives the background 300 ms of test time to reach its new colour before it is read.
        clock().advance(300ms);
        EXPECT_EQ(pin.toolTip(), look.tooltip);
        EXPECT_EQ(pin.shownBackground(), look.color);
        EXPECT_NE(pin.icon().pixmap(32).toImage(), before) << "the other pin picture";
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Spaces are removed, so the comparison does not depend on how the stored JSON is
                // laid out. The write ends some time after the press, hence the polling.
                return context.options()
                           .localUiOption(QString::fromLatin1(ToolbarState::kStateOption))
                           .remove(u' ')
                    == look.stored;
            },
            5000));
    }
}

TEST_F(ToolbarMenusTest, MobileActionsAreForAndroidPeersAndShowOrHideTheirBar)
{
    // Declared before the FFI, so it outlives the session that gets its dialogs from it.
    LayerSessionWindow window;
    ModelContext &context = openedContext(u"remote"_s);
    window.services.options = &context.options();
    context.setSessionWindow(&window);
    FFI ffi(context);
    ffi.ffiModel().peerInfo().platform = u"Linux"_s;
    OverlayDialogManager *dialogs = SessionDialogLayer::managerOf(ffi);
    ASSERT_NE(dialogs, nullptr);

    // Not shown, so that no pointer hovers it.
    QWidget toolbar;
    auto *button = new MobileActionMenu(ffi, &toolbar);
    // isHidden() tells whether the button itself was hidden; isVisible() would be false in any
    // case, as the parent is never shown.
    EXPECT_TRUE(button->isHidden());
    ffi.ffiModel().peerInfo().platform = u"Android"_s;
    // The platform is changed first and announced second. The button that already exists must
    // react, as no new one is made for the Android peer.
    Q_EMIT ffi.ffiModel().peerInfoChanged();
    EXPECT_FALSE(button->isHidden());
    EXPECT_EQ(button->toolTip(), u"Mobile Actions"_s);

    const struct {
        bool visible;
        QString stored;
        QColor color;
    } presses[] = {
        {false, u"N"_s, toolbartheme::kInactiveColor},
        {true, u"Y"_s, toolbartheme::kActiveColor},
    };
    // The action bar is visible from the start, and the list of presses depends on it: the first
    // press hides the bar and stores "N", the second shows it and stores "Y".
    ASSERT_TRUE(dialogs->mobileActionsOverlayVisible());
    for (const auto &press : presses) {
        SCOPED_TRACE(press.visible);
        button->click();
        // As with the pin, the colour is read only after 300 ms of test time.
        clock().advance(300ms);
        EXPECT_EQ(dialogs->mobileActionsOverlayVisible(), press.visible);
        EXPECT_EQ(button->shownBackground(), press.color);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return context.options().localUiOption(u"showMobileActions"_s) == press.stored; },
            5000));
    }
    delete button;
}

namespace {

class ControlMenuTest : public LiveSession
{
protected:
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LiveSession::TearDown();
    }
};

/// What a menu shows, one text per entry: "---" for a divider, "<text> [<hint>]" for an entry
/// with a key hint, "<text> (icon)" for one with a trailing icon.
QStringList shown(QMenu &menu)
{
    QStringList texts;
    for (QAction *action : menu.actions()) {
        if (action->isSeparator()) {
            texts.append(u"---"_s);
            continue;
        }
        QString text = action->text();
        // Hints and icons exist only in entries that bring their own row widget. For a plain
        // action the cast gives null and the text is listed alone.
        auto *row = qobject_cast<QWidgetAction *>(action);
        if (QWidget *widget = row ? row->defaultWidget() : nullptr) {
            // The parts are found by object name and class, so renaming them in the menu code
            // would make hints and icons vanish from this list. "Refresh" with a label "F5"
            // becomes "Refresh [F5]".
            if (auto *hint = widget->findChild<QLabel *>(u"shortcutHint"_s))
                text += u" ["_s + hint->text() + u']';
            if (widget->findChild<QToolButton *>(u"trailingIcon"_s))
                text += u" (icon)"_s;
        }
        texts.append(text);
    }
    return texts;
}

} // namespace

TEST_F(ControlMenuTest, TheControlActionsShowTheirKeyHintsAndADivider)
{
    startSession();
    // The peer's details are filled in before the menu is opened, since its entries are read from
    // the session at that point.
    PeerInfo &peer = model().peerInfo();
    peer.platform = u"Linux"_s;
    peer.version = u"1.4.8"_s;
    peer.displays = {QRect(0, 0, 1920, 1080)};
    peer.isSet = true;
    // Two bindings are stored and both must appear as readable hints: "f5" as "F5", and "delete"
    // with "primary" and "alt" as "Ctrl+Alt+Del".
    testcore::resultOf(context().options().setLocalOption(
        u"keyboard-shortcuts"_s, uR"({"enabled": true, "bindings": [
            {"action": "refresh", "key": "f5", "mods": []},
            {"action": "send_ctrl_alt_del", "key": "delete", "mods": ["primary", "alt"]}]})"_s));

    QWidget window;
    window.resize(600, 400);
    auto *button = new ControlMenu(kPeer, ffi(), &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(button->toolTip(), u"Control Actions"_s);
    button->click();
    ToolbarMenu *menu = button->menu();
    ASSERT_NE(menu, nullptr);
    const QStringList texts = shown(*menu);
    const QStringList expectedStart {u"OS Password (icon)"_s, u"Send clipboard keystrokes"_s,
        u"Transfer file"_s, u"View camera"_s, u"Terminal (beta)"_s, u"TCP tunneling"_s};
    ASSERT_GE(texts.size(), expectedStart.size());
    // Only the beginning is compared, so further entries may stand between "TCP tunneling" and the
    // divider.
    EXPECT_EQ(texts.mid(0, expectedStart.size()), expectedStart);
    // With exactly one divider, the index found next is sure to be the border between the two
    // runs.
    EXPECT_EQ(texts.count(u"---"_s), 1);
    const qsizetype divider = texts.indexOf(u"---"_s);
    EXPECT_EQ(texts.mid(divider + 1, 2),
        (QStringList {u"Insert Ctrl + Alt + Del [Ctrl+Alt+Del]"_s, u"Restart remote device"_s}));
    EXPECT_TRUE(texts.contains(u"Insert Lock"_s)) << "no binding, no hint";
    EXPECT_TRUE(texts.contains(u"Refresh [F5]"_s));

    // The whole row chooses the entry, the hint included.
    QAction *refresh = nullptr;
    for (QAction *action : menu->actions()) {
        // The action's own text is the bare "Refresh"; the "[F5]" was added by shown() from the
        // label in the row.
        if (action->text() == u"Refresh"_s)
            refresh = action;
    }
    ASSERT_NE(refresh, nullptr);
    // The cast relies on this entry having a row widget, which the "Refresh [F5]" found above
    // implies, as shown() reads hints from such widgets only.
    QWidget *row = static_cast<QWidgetAction *>(refresh)->defaultWidget();
    auto *hint = row->findChild<QLabel *>(u"shortcutHint"_s);
    ASSERT_NE(hint, nullptr);
    // Clears the calls made so far, so that a refresh from the start of the session cannot satisfy
    // the wait below.
    control().reset();
    // The click is aimed at the label, not at the row around it, so the refresh is sent only if
    // the row also gets presses made on its parts.
    QTest::mouseClick(hint, Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return !control().calls("session_refresh").empty(); }, 5000));
}
