// Closing session windows: the confirmation before several tabs go (stored only on OK), which
// windows ask, the last tab's close mark closing the window, and the window title following the
// selected tab.

#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include "TitleBarTest.h"
#include "app/WindowHelpers.h"
#include "models/window/AppOptions.h"
#include "platform/WindowManager.h"
#include "ui/dialogs/CloseConfirmDialog.h"
#include "ui/dialogs/OverlayDialogManager.h"
#include "ui/widgets/DesktopTab.h"
#include "ui/widgets/DesktopTabEntry.h"
#include "ui/widgets/DesktopTabStrip.h"
#include "ui/windows/SessionWindow.h"

using namespace Qt::StringLiterals;

namespace {

const QString kOption = QString::fromLatin1(kConfirmClosingTabsOption);

} // namespace

// Fixture for closing session windows. sessionWindow() builds and shows a window and remembers its
// AppWindow and context, so app(), context() and openDialog() may be used only after it and speak
// of the window made last. A test then asks for the close, answers the dialog through its named
// buttons or keys, and waits on the returned future. storedValues() reads the recorded core calls,
// which add up until control().reset().
class CloseConfirmTest : public TitleBarTest
{
protected:
    /// Values the core was asked to store for the option, oldest first.
    QStringList storedValues()
    {
        QStringList values;
        // Matches on the dumped JSON text of the arguments, so each entry returned is the whole
        // argument object as text and not the bare value. That is why a caller looks for "N" with
        // its quotes.
        for (const auto &call : control().calls("main_set_local_option")) {
            const auto &args = call["args"];
            if (args.dump().find(kConfirmClosingTabsOption) != std::string::npos)
                values.append(QString::fromStdString(args.dump()));
        }
        return values;
    }

    /// A session window of that kind with plain tabs, shown.
    SessionWindow &sessionWindow(int id, WindowType kind, const QStringList &keys)
    {
        WindowContext &context = subWindow(id, kind);
        auto *session = new SessionWindow(context, id, kind);
        // The tabs are added before buildView() runs, so the view is built over a controller that
        // already holds them.
        for (const QString &key : keys)
            session->tabs().add(plainTab(key));
        m_context = &context;
        // The lambda takes the session pointer by value, since the local variable is gone once
        // this method returns.
        m_app = &show(context, [session](AppWindow &window) { return session->buildView(window); });
        return *session;
    }
    AppWindow &app() { return *m_app; }
    WindowContext &context() { return *m_context; }

    /// The open confirmation, if any.
    QWidget *openDialog()
    {
        // value(0) gives a default-made tag when no dialog is open, instead of asserting as an
        // index would. The tests count on the lookup then returning null, and with several dialogs
        // open they would see the first tag's dialog.
        return app().dialogManager().dialog(app().dialogManager().tags().value(0));
    }

private:
    AppWindow *m_app = nullptr;
    WindowContext *m_context = nullptr;
};

TEST_F(CloseConfirmTest, TheOptionIsStoredOnlyOnOk)
{
    struct Case {
        const char *name;
        bool untick;
        std::function<void(QWidget *)> answer;
        bool confirmed;
        // Whether exactly one store is expected; when false, no store at all may reach the core.
        bool stored;
    };
    // Returns a closure that looks the button up by object name at answer time, because the dialog
    // does not exist yet when the table below is built.
    auto press = [](const char *button) {
        return [button](QWidget *dialog) {
            dialog->findChild<QPushButton *>(QString::fromLatin1(button))->click();
        };
    };
    auto key = [](Qt::Key which) {
        return [which](QWidget *dialog) { QTest::keyClick(dialog, which); };
    };
    // The Escape row unticks the box first, so it shows that a changed box is still not stored on
    // cancelling. The plain OK row changes nothing and yet expects one store.
    const Case cases[] = {
        {"Cancel", false, press("closeConfirmCancel"), false, false},
        {"Escape", true, key(Qt::Key_Escape), false, false},
        {"OK", false, press("closeConfirmOk"), true, true},
        {"OK unticked", true, press("closeConfirmOk"), true, true},
        {"Enter", false, key(Qt::Key_Return), true, true},
    };
    // Incremented before use, so the five rows get windows 31 to 35 and no id is used twice.
    int id = 30;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the count of stores would include those of earlier rows. The last row also
        // expects a ticked box straight after a row that stored "N".
        control().reset();
        sessionWindow(++id, WindowType::RemoteDesktop, {u"A"_s});
        // The dialog has to be open when this returns, as openDialog() is called next without
        // waiting. The future stays unfinished until the answer below.
        QFuture<bool> answer = closeConfirmDialog(app().dialogManager(), context().options());
        QWidget *dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        auto *box = dialog->findChild<QCheckBox *>(u"confirmClosingTabs"_s);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isChecked()) << "ticked at start";
        if (c.untick)
            box->setChecked(false);
        c.answer(dialog);
        ASSERT_TRUE(testcore::waitFor(answer));
        EXPECT_EQ(answer.result(), c.confirmed);
        const QStringList stored = storedValues();
        EXPECT_EQ(stored.size(), c.stored ? 1 : 0);
        // The value is looked at only for an unticked box; for a ticked one the test checks just
        // the number of stores.
        if (c.stored && c.untick) {
            EXPECT_TRUE(stored.first().contains(u"\"N\""_s)) << stored.first().toStdString();
        }
        settle();
    }
}

TEST_F(CloseConfirmTest, SeveralTabsAskWhileTheOptionIsOn)
{
    // One window serves three rounds: cancel, confirm with the box unticked, then close with the
    // option off. Each round needs what the one before left behind.
    SessionWindow &session = sessionWindow(40, WindowType::RemoteDesktop, {u"A"_s, u"B"_s});
    QFuture<bool> answer = session.handleWindowCloseButton(app().dialogManager());
    QWidget *dialog = openDialog();
    ASSERT_NE(dialog, nullptr) << "two tabs, the option on by default";
    dialog->findChild<QPushButton *>(u"closeConfirmCancel"_s)->click();
    ASSERT_TRUE(testcore::waitFor(answer));
    EXPECT_FALSE(answer.result());
    // The second round depends on this too: with fewer than two tabs it would not ask.
    EXPECT_EQ(session.tabs().length(), 2) << "cancelled: the tabs stay";

    answer = session.handleWindowCloseButton(app().dialogManager());
    dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // Unticked here, so that the OK below both closes the tabs and stores the option as off for
    // the third round.
    dialog->findChild<QCheckBox *>(u"confirmClosingTabs"_s)->setChecked(false);
    dialog->findChild<QPushButton *>(u"closeConfirmOk"_s)->click();
    ASSERT_TRUE(testcore::waitFor(answer));
    EXPECT_TRUE(answer.result());
    EXPECT_EQ(session.tabs().length(), 0) << "confirmed: every tab closes";

    // Stored as off: the next window with several tabs closes without asking.
    session.tabs().add(plainTab(u"C"_s));
    session.tabs().add(plainTab(u"D"_s));
    answer = session.handleWindowCloseButton(app().dialogManager());
    // Two tabs are open again, as in the first round, so the missing dialog is due to the stored
    // option and not to the number of tabs.
    EXPECT_EQ(openDialog(), nullptr);
    ASSERT_TRUE(testcore::waitFor(answer));
    EXPECT_TRUE(answer.result());
    settle();
}

TEST_F(CloseConfirmTest, OneTabAndPortForwardsNeverAsk)
{
    struct Case {
        WindowType kind;
        QStringList tabs;
    };
    int id = 50;
    // The first row has the kind that asks but a single tab; the second has three tabs but is a
    // port forward. Together they show that both the number of tabs and the kind of window count.
    for (const Case &c : {Case {WindowType::RemoteDesktop, {u"A"_s}},
             Case {WindowType::PortForward, {u"A"_s, u"B"_s, u"C"_s}}}) {
        SCOPED_TRACE(int(c.kind));
        SessionWindow &session = sessionWindow(++id, c.kind, c.tabs);
        QFuture<bool> answer = session.handleWindowCloseButton(app().dialogManager());
        // Checked before waiting on the answer, at the point where the asking case already has its
        // dialog open.
        EXPECT_EQ(openDialog(), nullptr);
        ASSERT_TRUE(testcore::waitFor(answer));
        EXPECT_TRUE(answer.result());
        EXPECT_EQ(session.tabs().length(), 0);
        settle();
    }
}

TEST_F(CloseConfirmTest, ClosingTheLastTabHidesTheWindowAndTellsTheMainWindow)
{
    SessionWindow &session = sessionWindow(60, WindowType::RemoteDesktop, {u"A"_s});
    auto *bar = app().findChild<DesktopTab *>();
    ASSERT_NE(bar, nullptr);
    DesktopTabEntry *entry = bar->strip()->entry(u"A"_s);
    ASSERT_NE(entry, nullptr);
    // Emits the entry's own signal in place of a mouse click, so the test does not depend on where
    // the close mark is drawn.
    Q_EMIT entry->closeClicked(u"A"_s);
    // The hide arrives through the event loop, so it is waited for; the comparison after it also
    // proves that window 60 was reported once and no other.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !hides.isEmpty(); }));
    EXPECT_EQ(hides, QList<int> {60});
    EXPECT_FALSE(app().isVisible());
    EXPECT_EQ(session.tabs().length(), 0);
}

TEST_F(CloseConfirmTest, TheTitleFollowsTheSelectedTabAndForgetsAClosedOne)
{
    SessionWindow &session = sessionWindow(70, WindowType::RemoteDesktop, {u"111"_s});
    WindowManager &frame = app().windowManager();
    // Expected titles come from the same helpers the program uses, so the test fixes which peer is
    // named and not how the title is worded.
    EXPECT_EQ(frame.title(), windowNameWithId(context(), u"111"_s));
    session.tabs().add(plainTab(u"222"_s));
    EXPECT_EQ(frame.title(), windowNameWithId(context(), u"222"_s)) << "a new tab is selected";
    // Index 0 is "111", the tab the window was built with; "222" was added after it.
    session.tabs().jumpTo(0);
    EXPECT_EQ(frame.title(), windowNameWithId(context(), u"111"_s)) << "switching tabs";
    session.tabs().clear();
    EXPECT_EQ(frame.title(), windowName(context())) << "no peer's name once its tab is gone";
    settle();
}
