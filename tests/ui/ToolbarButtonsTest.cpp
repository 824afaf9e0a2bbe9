// The session toolbar's submenu button, its chat menu and the remote tab menu's Ctrl+Alt+Del
// and Lock entries: entries asked afresh at every opening, the in-session conversation made
// current before the chat window toggles (placed under the button, or left to place itself),
// the voice-call request, and the tab menu closing before its request and its dismiss function.

#include <QAction>
#include <QMenu>
#include <QTest>

#include "LogCapture.h"
#include "MenuClicks.h"
#include "ModelTest.h"
#include "RecordingNeighbours.h"
#include "models/session/FFI.h"
#include "ui/toolbar/ChatMenu.h"
#include "ui/toolbar/IconMenuButton.h"
#include "ui/toolbar/IconSubmenuButton.h"
#include "ui/toolbar/RemoteMenuEntry.h"
#include "ui/toolbar/ToolbarMenu.h"
#include "ui/toolbar/ToolbarTheme.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Keeps the menu's own order, so a comparison with a list checks the order and the number of
// entries as well as their names.
QStringList entryTexts(const QMenu &menu)
{
    QStringList names;
    for (const QAction *action : menu.actions())
        names.append(action->text());
    return names;
}

using menuclicks::clickEntry;

} // namespace

// Gives each test a session's FFI on an opened context, with a recording chat model set on it, and
// a plain window to hold the buttons. Presses end up in one of two records: m_chat for what the
// chat model was asked to do, control() for what went to the core.
class ToolbarButtonsTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        m_context = &openedContext(u"remote"_s);
        m_ffi = std::make_unique<FFI>(*m_context);
        m_ffi->setChatModel(&m_chat);
        m_window = std::make_unique<QWidget>();
        m_window->resize(400, 300);
    }
    void TearDown() override
    {
        // The buttons are children of the window and were built with *m_ffi, so the window has to
        // go first. The FFI in turn was built on the context, and deletions still queued are run
        // before the base class takes its own state down.
        m_window.reset();
        m_ffi.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModelTest::TearDown();
    }

    /// The chat menu in the shown window at (40, 20).
    ChatMenu &shownChatMenu()
    {
        // The window owns the menu through the parent link, so the returned reference holds until
        // TearDown resets the window.
        auto *menu = new ChatMenu(kDemoPeer, *m_ffi, m_window.get());
        menu->move(40, 20);
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        return *menu;
    }

    ModelContext *m_context = nullptr;
    // Writes each call down as text with its arguments, so one list comparison checks which calls
    // came, in what order and with what values. It is a member of the fixture and so outlives
    // m_ffi, which TearDown resets.
    RecordingChat m_chat;
    std::unique_ptr<FFI> m_ffi;
    std::unique_ptr<QWidget> m_window;
};

TEST_F(ToolbarButtonsTest, TheSubmenuAsksForItsEntriesAtEveryOpening)
{
    // The entries follow the session's state as it is when the menu opens.
    QString state = u"first"_s;
    IconSubmenuButton *asked = nullptr;
    auto *button = new IconSubmenuButton(*m_ffi,
        {.tooltip = u"Display Settings"_s,
            .svg = u":/velthar/toolbar/actions.svg"_s,
            .menuChildrenGetter =
                [&](IconSubmenuButton &self) {
                    // Both asked and state are captured by reference. The getter therefore reports
                    // the button it was given and reads the text of the moment, which is how the
                    // second opening can come out different from the first.
                    asked = &self;
                    return QList<QAction *> {new QAction(state)};
                }},
        m_window.get());
    m_window->show();

    button->click();
    ASSERT_NE(button->menu(), nullptr);
    EXPECT_EQ(asked, button) << "the getter is given the button";
    EXPECT_EQ(entryTexts(*button->menu()), QStringList {u"first"_s});
    // A QPointer turns null when its object is destroyed, so the test can still ask about this
    // menu after the second opening.
    const QPointer<QMenu> firstMenu = button->menu();
    firstMenu->close();

    state = u"second"_s;
    button->click();
    // A menu released with deleteLater() would still exist here without this call, and the null
    // check below would fail although the button had let go of it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(entryTexts(*button->menu()), QStringList {u"second"_s});
    EXPECT_TRUE(firstMenu.isNull()) << "a closed menu is not kept";
}

TEST_F(ToolbarButtonsTest, ChoosingTextChatTwiceOpensThenClosesTheChatOnTheInSessionConversation)
{
    ChatMenu &chatMenu = shownChatMenu();
    // The chat window's place is the point 12 pixels below the button's top left corner. With the
    // button at (40, 20), that is (40, 32) in the window, and mapToGlobal adds the window's own
    // place on the screen.
    const QPoint under = chatMenu.mapToGlobal(QPoint(0, 12));
    const QString current = u"changeCurrentKey(%1, -1)"_s.arg(kDemoPeer);
    const QString toggle = u"toggleChatOverlay(%1, %2)"_s.arg(under.x()).arg(under.y());

    // Each round opens a fresh menu and leaves the same pair of calls. The conversation is made
    // current before the toggle in both rounds, also in the one that closes the chat, so four
    // calls are expected in all.
    for (int time = 0; time < 2; ++time) {
        chatMenu.click();
        ASSERT_NE(chatMenu.menu(), nullptr);
        EXPECT_EQ(entryTexts(*chatMenu.menu()), (QStringList {u"Text chat"_s, u"Voice call"_s}));
        clickEntry(*chatMenu.menu(), u"Text chat"_s);
    }
    // The chat model toggles: the second toggle hides the window the first showed.
    EXPECT_EQ(m_chat.calls, (QStringList {current, toggle, current, toggle}));
    EXPECT_TRUE(control().calls("session_request_voice_call").empty());
}

TEST_F(ToolbarButtonsTest, TextChatBeforeTheButtonIsShownLeavesThePlaceToTheChatWindow)
{
    // This button has no parent and is never shown, so it has no place on the screen to offer. The
    // handler is called directly, and the toggle is expected without coordinates.
    ChatMenu chatMenu(kDemoPeer, *m_ffi);
    chatMenu.textChatOnPressed();
    EXPECT_EQ(m_chat.calls,
        (QStringList {u"changeCurrentKey(%1, -1)"_s.arg(kDemoPeer), u"toggleChatOverlay()"_s}));
}

TEST_F(ToolbarButtonsTest, TextChatWithoutAChatModelIsLoggedAndIgnored)
{
    m_ffi->setChatModel(nullptr);
    ChatMenu &chatMenu = shownChatMenu();
    // Has to exist before the press so that it catches the message the press writes.
    LogCapture log;
    chatMenu.textChatOnPressed();
    EXPECT_EQ(log.matching(u"no chat model"_s).size(), 1);
    EXPECT_TRUE(m_chat.calls.isEmpty());
}

TEST_F(ToolbarButtonsTest, VoiceCallAsksTheCoreToCallThePeer)
{
    ChatMenu &chatMenu = shownChatMenu();
    chatMenu.click();
    clickEntry(*chatMenu.menu(), u"Voice call"_s);
    // The request need not have reached the core when the click returns, so the test polls for it
    // for up to five seconds.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return !control().calls("session_request_voice_call").empty(); }, 5000));
    // Comparing the whole dump also rules out extra arguments, which a look at sessionId alone
    // would miss.
    EXPECT_EQ(control().lastArgs("session_request_voice_call").dump(),
        nlohmann::json({{"sessionId", m_ffi->sessionIdText().toStdString()}}).dump());
    EXPECT_TRUE(m_chat.calls.isEmpty());
}

TEST_F(ToolbarButtonsTest, BothButtonKindsFadeToTheHoverColourAndBackOver200Ms)
{
    const QColor color = toolbartheme::kActiveColor;
    const QColor hover = toolbartheme::kActiveHoverColor;
    // Gives the value halfway between two colour channels, rounded to a whole number: 10 and 13
    // give 11.5, which becomes 12. The fade has to round the same way, because the colours are
    // compared exactly.
    const auto mid = [](int a, int b) { return qRound((a + b) / 2.0); };
    const QColor half(mid(color.red(), hover.red()), mid(color.green(), hover.green()),
        mid(color.blue(), hover.blue()));
    // Both kinds go through the same checks by way of their common base. The window is their
    // parent and deletes them in TearDown.
    HoverMenuButton *buttons[] = {
        new IconMenuButton(*m_context,
            {.assetName = u":/velthar/toolbar/close.svg"_s,
                .tooltip = u"Close"_s,
                .color = color,
                .hoverColor = hover},
            m_window.get()),
        new IconSubmenuButton(
            *m_ffi, {.tooltip = u"Chat"_s, .svg = u":/velthar/toolbar/chat.svg"_s}, m_window.get()),
    };
    for (HoverMenuButton *button : buttons) {
        SCOPED_TRACE(button->metaObject()->className());
        // The events are sent straight to the button, so the test depends neither on where the
        // real pointer is nor on the window being shown.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(button, &enter);
        EXPECT_EQ(button->shownBackground(), color) << "no jump on entering";
        clock().advance(100ms);
        EXPECT_EQ(button->shownBackground(), half);
        clock().advance(100ms);
        EXPECT_EQ(button->shownBackground(), hover);

        // Leaving midway back: the fade turns from where it stands.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button, &leave);
        // Halfway back after 100 ms, the pointer enters again and a new fade starts from the half
        // colour. Another 100 ms must land strictly between half and hover: a fade restarted from
        // the resting colour would show half again, and one that kept only its remaining 100 ms
        // would already be at hover.
        clock().advance(100ms);
        EXPECT_EQ(button->shownBackground(), half);
        QCoreApplication::sendEvent(button, &enter);
        clock().advance(100ms);
        const QColor between = button->shownBackground();
        // The two bounds work only while the hover colour has less red than the resting colour. If
        // the theme turns that round, they have to be swapped.
        EXPECT_LT(between.red(), half.red());
        EXPECT_GT(between.red(), hover.red());
        clock().advance(200ms);
        EXPECT_EQ(button->shownBackground(), hover);
    }
}

// One entry of the tab menu: the text it shows, the function that builds it and the core operation
// a click on it must send.
struct RemoteEntryCase {
    const char *label;
    QAction *(*build)(FFI &, std::function<void()>, QObject *);
    const char *op;
};

// Adds the parameter through WithParamInterface because ToolbarButtonsTest is already a GoogleTest
// fixture. TestWithParam would bring in a second testing::Test base.
class RemoteMenuEntryTest : public ToolbarButtonsTest,
                            public ::testing::WithParamInterface<RemoteEntryCase>
{
};

TEST_P(RemoteMenuEntryTest, AClickClosesTheMenuThenSendsTheRequestThenDismisses)
{
    const RemoteEntryCase &entry = GetParam();
    QMenu menu;
    int dismissed = 0;
    // The checks on the order sit inside the dismiss function because that is the only moment at
    // which it can be seen. After the click, a closed menu and a sent request would look the same
    // whichever came first.
    menu.addAction(entry.build(
        *m_ffi,
        [&] {
            // By now the menu is gone and the request has gone out.
            EXPECT_FALSE(menu.isVisible());
            EXPECT_EQ(control().calls(entry.op).size(), 1u);
            ++dismissed;
        },
        &menu));
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    EXPECT_EQ(menu.actions().constFirst()->text(), QString::fromUtf8(entry.label));

    clickEntry(menu, QString::fromUtf8(entry.label));
    // The expectations in the dismiss function count only if it ran. This line proves that it did,
    // and just once.
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(control().lastArgs(entry.op).dump(),
        nlohmann::json({{"sessionId", m_ffi->sessionIdText().toStdString()}}).dump());
}

// The operation doubles as the test's name. GoogleTest accepts only letters, digits and
// underscores there, which the labels with their blanks and plus signs would break.
INSTANTIATE_TEST_SUITE_P(Entries, RemoteMenuEntryTest,
    ::testing::Values(RemoteEntryCase {"Insert Ctrl + Alt + Del", RemoteMenuEntry::insertCtrlAltDel,
                          "session_ctrl_alt_del"},
        RemoteEntryCase {"Insert Lock", RemoteMenuEntry::insertLock, "session_lock_screen"}),
    [](const auto &entryCase) { return std::string(entryCase.param.op); });
