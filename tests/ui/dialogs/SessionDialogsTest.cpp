// The session's connection and elevation dialogs over a window, against the stand-in core: what
// each sends (passwords exactly as typed, in the core's argument order), what each refuses
// (empty user names and passwords, incomplete codes, out-of-range speeds), and which dialog takes
// its place. With VELTHAR_SCREENSHOT_DIR set, the dialogs are saved there in both themes.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include "../DialogWindow.h"
#include "LiveSession.h"
#include "models/dialogs/OsPasswordDialogModel.h"
#include "models/input/MouseInput.h"
#include "ui/dialogs/CustomAlertDialog.h"
#include "ui/dialogs/DialogServices.h"
#include "ui/dialogs/OverlayDialogManager.h"
#include "ui/dialogs/fields/PasswordWidget.h"
#include "ui/dialogs/fields/VerificationCodeFields.h"
#include "ui/dialogs/session/ConnectionDialogs.h"
#include "ui/dialogs/session/ElevationDialogs.h"
#include "ui/dialogs/session/ImageQualityDialog.h"
#include "ui/dialogs/session/OsPasswordDialog.h"
#include "ui/dialogs/session/TrackpadSpeedDialog.h"
#include "ui/dialogs/session/WindowsSessionsDialog.h"
#include "ui/theme/MyTheme.h"
#include "ui/widgets/Toast.h"
#include "ui/widgets/settings/ComboBox.h"

using namespace Qt::StringLiterals;

namespace {

class SessionDialogsTest : public LiveSession
{
protected:
    void SetUp() override
    {
        LiveSession::SetUp();
        m_overlay = openDialogWindow(m_window, QSize(900, 640));
        knownPeer(kPeer, u"Windows"_s, true);
        DialogServices services;
        // The brackets mark text that went through translation: an expected "[Empty Username]"
        // fails if the dialog shows the bare key. The stated return type makes the result a real
        // QString even where `+` yields a string builder expression over temporaries.
        services.translate = [](const QString &key) -> QString { return u'[' + key + u']'; };
        services.clock = &clock();
        m_manager = std::make_unique<OverlayDialogManager>(services);
        m_manager->setWindowOverlay(m_overlay);
    }

    void TearDown() override
    {
        // The manager goes first because it was given the overlay and a pointer to the fixture's
        // clock; window and session are taken down only after it.
        m_manager.reset();
        m_window.reset();
        // A null receiver means every object of this thread. Widgets queued with deleteLater die
        // here, while the session still exists, and not during a later test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The theme is set for the whole process. A failed ASSERT in `pictures` returns before its
        // own reset to light, so the reset is repeated here.
        MyTheme::apply(MyTheme::lightTheme());
        LiveSession::TearDown();
    }

    OverlayDialogManager &manager() { return *m_manager; }
    connectiondialogs::Close closer()
    {
        // One entry is added per call, so comparing with a single "closed" also catches a dialog
        // that ends the session twice. The callback holds `this` and is good only as long as the
        // fixture.
        return [this] { closed.append(u"closed"_s); };
    }

    /// The dialog shown last; waits for it when it comes after a read of the core.
    CustomAlertDialog *top()
    {
        (void)QTest::qWaitFor([this] { return !m_manager->tags().isEmpty(); }, 5000);
        // A timeout is not reported here: the list stays empty, null is returned and the caller's
        // own check fails. With several dialogs open, the last tag alone counts.
        const QStringList tags = m_manager->tags();
        return tags.isEmpty() ? nullptr
                              : qobject_cast<CustomAlertDialog *>(m_manager->dialog(tags.last()));
    }
    // Null means either no dialog or no such child, so tests also use it to show that a widget is
    // absent. It waits for some dialog, not for the child: when one dialog is to replace another,
    // the caller must poll for the new one's widget.
    template <class T> T *in(const QString &name)
    {
        CustomAlertDialog *dialog = top();
        return dialog ? dialog->findChild<T *>(name) : nullptr;
    }
    /// The line edit of the field named `name`.
    QLineEdit *edit(const QString &name)
    {
        // `name` belongs to the composite field, and the keys have to go to the input inside it.
        // The error text is read from the outer field instead. Plain line edits, such as the
        // trackpad speed, are fetched with `in<QLineEdit>`.
        QWidget *field = in<QWidget>(name);
        return field ? field->findChild<QLineEdit *>(u"fieldInput"_s) : nullptr;
    }
    void press(const QString &name)
    {
        auto *button = in<QPushButton>(name);
        // ASSERT leaves this helper only; the calling test goes on after a button was not found. A
        // disabled button ignores click(), so pressing one has no effect and reports nothing.
        ASSERT_TRUE(button) << name.toStdString();
        button->click();
    }
    // Returns the arguments of the latest call of `op`. A call recorded earlier ends the wait at
    // once, so loops that repeat an operation reset the control at the start of each turn. On a
    // timeout the result is a null value, and reading a name from it through a const variable
    // throws, which ends the test.
    nlohmann::json waitForCall(const char *op)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !control().calls(op).empty(); }, 5000)) << op;
        const nlohmann::json calls = control().calls(op);
        return calls.empty() ? nlohmann::json() : calls.back()["args"];
    }
    /// Nothing sent before this reached the core is still on its way.
    void settle() { control().barrier(); }

    /// Saves the window as `<name>-light.png` and `<name>-dark.png` (rebuilt by `show` in each
    /// theme) when a folder for pictures is given.
    void pictures(const QString &name, const std::function<void()> &show)
    {
        if (!qEnvironmentVariableIsSet("VELTHAR_SCREENSHOT_DIR"))
            return;
        const QDir dir(qEnvironmentVariable("VELTHAR_SCREENSHOT_DIR"));
        for (const bool dark : {false, true}) {
            MyTheme::apply(MyTheme::theme(dark));
            // The dialog of the previous theme has to go before `show` runs, or `top` could find
            // it and the picture would show widgets built under the other theme.
            m_manager->dismissAll();
            show();
            ASSERT_TRUE(top());
            // Two kinds of time pass here: 50 ms of real time let the event loop deliver answers
            // and paint, then the fake clock moves 60 ms for whatever the manager's services time
            // with it. The events this raises are processed before the grab.
            QTest::qWait(50);
            clock().advance(std::chrono::milliseconds(60));
            QCoreApplication::processEvents();
            const QString file = name + (dark ? u"-dark.png"_s : u"-light.png"_s);
            // The whole window is grabbed, so the picture includes what lies around the dialog.
            // Saving does not create the folder; if it does not exist, save returns false and the
            // check fails.
            ASSERT_TRUE(m_window->grab().save(dir.filePath(file)));
        }
        MyTheme::apply(MyTheme::lightTheme());
        m_manager->dismissAll();
    }

    QStringList closed;
    std::unique_ptr<QWidget> m_window;
    // Toasts are looked up below this widget, as they are not part of a dialog's own frame.
    QWidget *m_overlay = nullptr;
    // Declared after the window, so that it is also destroyed before it if TearDown has not reset
    // it.
    std::unique_ptr<OverlayDialogManager> m_manager;
};

TEST_F(SessionDialogsTest, ThePasswordGoesExactlyAsTypedWithTheRememberedChoice)
{
    // Scripted before the dialog opens, because the checkbox takes its first state from this
    // answer.
    control().script("session_get_remember", {{"value", true}});
    connectiondialogs::enterPasswordDialog(manager(), ffi(), closer());
    auto *remember = in<QCheckBox>(u"rememberPassword"_s);
    ASSERT_TRUE(remember);
    EXPECT_TRUE(remember->isChecked()) << "as the core remembers it";
    press(u"loginOk"_s);
    // Without the barrier an empty list could just mean that the login had not arrived yet.
    settle();
    EXPECT_TRUE(control().calls("session_login").empty()) << "an empty password is not sent";
    ASSERT_TRUE(top());

    // Spaces before, inside and after the word make trimming at either end, or any folding of
    // spaces, show up in the comparison below.
    QTest::keyClicks(edit(u"passwordField"_s), u"  pass word "_s);
    QTest::keyClick(top(), Qt::Key_Return);
    const nlohmann::json login = waitForCall("session_login");
    // A peer password travels in the same call as an OS login, with both OS values left empty.
    EXPECT_EQ(login["osUsername"], "");
    EXPECT_EQ(login["osPassword"], "");
    EXPECT_EQ(login["password"], "  pass word ") << "nothing trims a password";
    EXPECT_EQ(login["remember"], true);
    EXPECT_TRUE(top()->findChild<QLabel *>()) << "the loading dialog took its place";
    EXPECT_TRUE(closed.isEmpty());
}

TEST_F(SessionDialogsTest, TheOsLoginRefusesAnEmptyUserNameAndSendsNoPeerPassword)
{
    connectiondialogs::enterUserLoginDialog(manager(), ffi(), true, closer());
    ASSERT_TRUE(edit(u"osUserField"_s));
    EXPECT_FALSE(in<QWidget>(u"passwordField"_s)) << "no peer password in this form";
    // Three spaces are not an empty text, but the name is trimmed before it is checked, so they
    // count as one. They stay in the field, and typing "admin" afterwards gives "   admin", which
    // is sent as "admin".
    QTest::keyClicks(edit(u"osUserField"_s), u"   "_s);
    press(u"loginOk"_s);
    auto *user = in<DialogTextField>(u"osUserField"_s);
    EXPECT_EQ(user->errorText(), u"[Empty Username]"_s);
    QTest::keyClicks(edit(u"osUserField"_s), u"admin"_s);
    // The error is an optional value: having no error differs from having an empty one.
    EXPECT_FALSE(user->errorText()) << "typing clears it";
    press(u"loginOk"_s);
    const nlohmann::json login = waitForCall("session_login");
    EXPECT_EQ(login["osUsername"], "admin") << "the user name is trimmed";
    EXPECT_EQ(login["osPassword"], "") << "an empty OS password is accepted";
    EXPECT_EQ(login["password"], "");
    EXPECT_EQ(login["remember"], false);
    // One tag means the waiting box replaced the login form; stacked on top of it there would be
    // two.
    EXPECT_TRUE(manager().tags().size() == 1 && top()->findChild<QWidget *>(u"msgBoxContent"_s))
        << "the wait for the peer's user";
    // Buttons of a message box are named after their untranslated label. Cancelling the wait ends
    // the session through the closer, once.
    press(u"dialogButton Cancel"_s);
    EXPECT_EQ(closed, QStringList {u"closed"_s});
}

TEST_F(SessionDialogsTest, TheCoreGetsTheLoginArgumentsInOrder)
{
    connectiondialogs::enterUserLoginAndPasswordDialog(manager(), ffi(), closer());
    ASSERT_TRUE(edit(u"passwordField"_s));
    // The same padding goes into both OS fields: " root " arrives as "root", while " os " keeps
    // its spaces. Three different values make any swap of the arguments visible.
    QTest::keyClicks(edit(u"osUserField"_s), u" root "_s);
    QTest::keyClicks(edit(u"osPasswordField"_s), u" os "_s);
    QTest::keyClicks(edit(u"passwordField"_s), u"peer"_s);
    press(u"loginOk"_s);
    const nlohmann::json login = waitForCall("session_login");
    EXPECT_EQ(login["osUsername"], "root");
    EXPECT_EQ(login["osPassword"], " os ");
    EXPECT_EQ(login["password"], "peer");
    EXPECT_EQ(manager().tags().size(), 1) << "Logging in...";
}

TEST_F(SessionDialogsTest, AnIncompleteCodeIsNeverSent)
{
    for (const bool trusted : {false, true}) {
        SCOPED_TRACE(trusted ? "trusted devices" : "no trusted devices");
        // The second turn expects no send at first, so the code sent in the first turn has to be
        // gone from the record.
        control().reset();
        control().script("session_get_enable_trusted_devices", {{"value", trusted}});
        connectiondialogs::enter2FaDialog(manager(), ffi(), closer());
        auto *code = in<Dialog2FaField>(u"codeField"_s);
        ASSERT_TRUE(code);
        // The trust checkbox is built only if the core says trusted devices are enabled; otherwise
        // it is absent, not merely disabled.
        EXPECT_EQ(in<QCheckBox>(u"trustDevice"_s) != nullptr, trusted);
        // The field drops the letter: "12a345" leaves 12345, one digit short of six, so OK stays
        // disabled. The 6 typed later completes 123456.
        QTest::keyClicks(code->edit(), u"12a345"_s);
        EXPECT_FALSE(in<QPushButton>(u"codeOk"_s)->isEnabled());
        // Return is tried as well as the button, because a disabled button does not by itself stop
        // a key handled by the dialog.
        QTest::keyClick(top(), Qt::Key_Return);
        settle();
        EXPECT_TRUE(control().calls("session_send2fa").empty()) << "five digits stay here";
        QTest::keyClicks(code->edit(), u"6"_s);
        EXPECT_TRUE(in<QPushButton>(u"codeOk"_s)->isEnabled());
        if (trusted)
            in<QCheckBox>(u"trustDevice"_s)->setChecked(true);
        QTest::keyClick(top(), Qt::Key_Return);
        const nlohmann::json sent = waitForCall("session_send2fa");
        EXPECT_EQ(sent["code"], "123456");
        // One comparison covers both turns: without the checkbox the flag is sent as false, and
        // with it the tick made above is sent as true.
        EXPECT_EQ(sent["trustThisDevice"], trusted);
    }
}

TEST_F(SessionDialogsTest, RetryAfterAWrongPasswordAsksAgain)
{
    MsgBoxRequest box;
    box.type = u"re-input-password"_s;
    box.title = u"Password Error"_s;
    box.text = u"Wrong Password"_s;
    connectiondialogs::wrongPasswordDialog(manager(), ffi(), box, closer());
    QTest::keyClick(top(), Qt::Key_Return);
    // The error box is itself a dialog, so `top` would be content with it. Polling for the
    // password field waits until the new dialog is really there.
    ASSERT_TRUE(QTest::qWaitFor([this] { return edit(u"passwordField"_s) != nullptr; }, 5000));
    EXPECT_EQ(manager().tags().size(), 1) << "the password dialog replaced the box";
    connectiondialogs::wrongPasswordDialog(manager(), ffi(), box, closer());
    QTest::keyClick(top(), Qt::Key_Escape);
    // The single entry also shows that the retry by Return did not end the session; only Escape in
    // the second box did.
    EXPECT_EQ(closed, QStringList {u"closed"_s});
}

TEST_F(SessionDialogsTest, RequestElevationChecksOnlyTheLogonFormAndSendsItAsTyped)
{
    elevationdialogs::showRequestElevationDialog(manager(), ffi());
    // Elevation tags begin with the session's id, so the test has to build them the same way to
    // find the dialog.
    const QString tag = ffi().sessionIdText() + u"-request-elevation"_s;
    ASSERT_TRUE(manager().existing(tag));
    // User name and password are checked only with this choice selected. Both are empty at the
    // first OK, and the check stops at the user name.
    in<QRadioButton>(u"elevationLogon"_s)->click();
    press(u"elevationOk"_s);
    EXPECT_EQ(in<DialogTextField>(u"elevationUser"_s)->errorText(), u"[Empty Username]"_s);
    EXPECT_FALSE(in<PasswordWidget>(u"elevationPassword"_s)->field().errorText())
        << "only the first missing value is named";
    // Unlike the login form, this one does not trim the user name: two spaces pass the check, the
    // error moves on to the password, and the core receives them unchanged.
    QTest::keyClicks(edit(u"elevationUser"_s), u"  "_s);
    press(u"elevationOk"_s);
    EXPECT_EQ(
        in<PasswordWidget>(u"elevationPassword"_s)->field().errorText(), u"[Empty Password]"_s);
    QTest::keyClicks(in<PasswordWidget>(u"elevationPassword"_s)->edit(), u" pw"_s);
    press(u"elevationOk"_s);
    const nlohmann::json logon = waitForCall("session_elevate_with_logon");
    EXPECT_EQ(logon["username"], "  ");
    EXPECT_EQ(logon["password"], " pw");
    const QString waiting = ffi().sessionIdText() + u"-wait-uac"_s;
    EXPECT_TRUE(manager().existing(waiting));

    MsgBoxRequest block;
    block.type = u"on-uac"_s;
    block.title = u"Prompt"_s;
    block.text = u"Please wait"_s;
    // While the wait for the elevation prompt is open, a block notice adds no dialog. Once OK has
    // closed the wait, the same request below does show one.
    elevationdialogs::showOnBlockDialog(manager(), ffi(), block);
    EXPECT_EQ(manager().tags(), QStringList {waiting}) << "a block notice waits for the wait";

    press(u"dialogButton OK"_s);
    elevationdialogs::showOnBlockDialog(manager(), ffi(), block);
    QTest::keyClick(top(), Qt::Key_Return); // Request Elevation
    ASSERT_TRUE(manager().existing(tag));
    // The reopened dialog does not keep the logon choice made earlier. It starts on asking the
    // peer's user, so Return sends the direct request without any form to fill in.
    QTest::keyClick(top(), Qt::Key_Return); // OK, asking the peer's user
    waitForCall("session_elevate_direct");
}

TEST_F(SessionDialogsTest, EnterInAnElevationErrorRetriesOnlyWhereRetryIsShown)
{
    MsgBoxRequest error;
    error.type = u"elevation-error"_s;
    error.title = u"Elevation Error"_s;
    for (const QString &text : {u"No permission"_s, u"Failed"_s}) {
        SCOPED_TRACE(text.toStdString());
        // A request dialog opened by an earlier turn would make the last check of this turn
        // succeed for the wrong reason.
        manager().dismissAll();
        error.text = text;
        elevationdialogs::showElevationError(manager(), ffi(), error);
        // The text decides, not the type, which is the same in both turns: "No permission" offers
        // no Retry, and Return then must not open the request dialog.
        const bool retry = text != "No permission"_L1;
        EXPECT_EQ(in<QPushButton>(u"dialogButton Retry"_s) != nullptr, retry);
        QTest::keyClick(top(), Qt::Key_Return);
        EXPECT_EQ(manager().existing(ffi().sessionIdText() + u"-request-elevation"_s), retry);
    }
}

TEST_F(SessionDialogsTest, TheWindowsSessionChooserSendsTheChosenSessionOrOffersCancel)
{
    struct Case {
        const char *what;
        QString json;
        bool usable;
    };
    // The usable cases are lists of objects whose sid is a string. Broken JSON, an object instead
    // of a list, an empty list and a numeric sid all lead to a dialog without the chooser, where
    // Cancel still ends the session.
    const QList<Case> cases = {
        {"one entry", uR"([{"sid":"7","name":"Console"}])"_s, true},
        {"two with one name", uR"([{"sid":"1","name":"u"},{"sid":"2","name":"u"}])"_s, true},
        {"not JSON", u"[{"_s, false},
        {"not a list", uR"({"sid":"1"})"_s, false},
        {"empty", u"[]"_s, false},
        {"a number as sid", uR"([{"sid":1,"name":"u"}])"_s, false},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.what);
        control().reset();
        closed.clear();
        showWindowsSessionsDialog(manager(), ffi(), u"Multiple Windows sessions found"_s,
            u"Please select the session you want to connect to"_s, each.json, closer());
        ASSERT_TRUE(top()) << "a dialog shows in every case";
        auto *choice = in<ComboBox>(u"windowsSessions"_s);
        EXPECT_EQ(choice != nullptr, each.usable);
        if (!each.usable) {
            press(u"dialogButton Cancel"_s);
            EXPECT_EQ(closed, QStringList {u"closed"_s});
            continue;
        }
        EXPECT_EQ(choice->currentKey(), each.json.contains(u"Console"_s) ? u"7"_s : u"1"_s)
            << "the first is chosen";
        const bool two = choice->dropDown()->count() == 2;
        // The signal is emitted by hand because QComboBox sends `activated` only for a choice by
        // the user, not when code sets the index. Both entries are named "u", so only the position
        // can lead to id 2.
        if (two)
            Q_EMIT choice->dropDown()->activated(1);
        press(u"windowsSessionsConnect"_s);
        const nlohmann::json sent = waitForCall("session_send_selected_session_id");
        EXPECT_EQ(sent["sid"], two ? "2" : "7") << "the second entry's own id";
        EXPECT_TRUE(manager().tags().isEmpty());
    }
}

TEST_F(SessionDialogsTest, TheTrackpadSpeedIsCheckedAndSavedOnlyWhenChanged)
{
    const int initial = ffi().mouseInput().trackpad().trackpadSpeed();
    struct Case {
        QString typed;
        bool accepted;
    };
    // 9 and 1001 lie just outside the limits, 10 and 1000 right on them. "12a" is refused as a
    // whole: if the letter were dropped, 12 would be in range and accepted.
    for (const Case &each : {Case {u"9"_s, false}, Case {u"1001"_s, false}, Case {u"12a"_s, false},
             Case {QString(), false}, Case {u"10"_s, true}, Case {u"1000"_s, true}}) {
        SCOPED_TRACE(each.typed.toStdString());
        control().reset();
        trackpadSpeedDialog(manager(), ffi());
        auto *field = in<QLineEdit>(u"trackpadSpeedField"_s);
        ASSERT_TRUE(field);
        field->selectAll();
        QTest::keyClicks(field, each.typed);
        // Typing an empty string presses no key and would leave the old speed selected, so it is
        // deleted explicitly.
        if (each.typed.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(top(), Qt::Key_Return);
        if (!each.accepted) {
            EXPECT_EQ(manager().tags().size(), 1) << "the dialog stays";
            // Toasts of earlier turns may still be under the overlay; the last child is the
            // newest.
            const QList<Toast *> toasts = m_overlay->findChildren<Toast *>();
            ASSERT_FALSE(toasts.isEmpty());
            EXPECT_EQ(toasts.last()->text(), u"[Invalid format]: 10-1000"_s);
            settle();
            EXPECT_TRUE(control().calls("session_set_trackpad_speed").empty());
            manager().dismissAll();
            continue;
        }
        EXPECT_EQ(waitForCall("session_set_trackpad_speed")["value"], each.typed.toInt());
        // An accepted speed closes the dialog only after the core has answered. Going on sooner
        // would let the next turn find this dialog instead of its own.
        ASSERT_TRUE(QTest::qWaitFor([this] { return manager().tags().isEmpty(); }, 5000));
    }

    control().reset();
    control().script("session_get_trackpad_speed", {{"value", initial}}, 10);
    trackpadSpeedDialog(manager(), ffi());
    auto *slider = in<QSlider>(u"trackpadSpeedSlider"_s);
    auto *field = in<QLineEdit>(u"trackpadSpeedField"_s);
    field->selectAll();
    QTest::keyClicks(field, u"250"_s);
    // Slider positions are steps of 10 starting at 10: (250 - 10) / 10 = 24, and position 0 gives
    // 10 again below. The two controls follow each other in both directions before anything is
    // saved.
    EXPECT_EQ(slider->value(), 24) << "the slider follows the typed value at once";
    slider->setValue(0);
    EXPECT_EQ(field->text(), u"10"_s);
    field->selectAll();
    // Unchanged is judged against the speed the session holds now, so it is read here and not
    // taken from `initial`, which the accepted turns above may have left behind.
    QTest::keyClicks(field, QString::number(ffi().mouseInput().trackpad().trackpadSpeed()));
    press(u"trackpadSpeedOk"_s);
    EXPECT_TRUE(manager().tags().isEmpty()) << "unchanged: closed at once";
    settle();
    EXPECT_TRUE(control().calls("session_set_trackpad_speed").empty());
}

TEST_F(SessionDialogsTest, AFailedTrackpadSaveKeepsTheDialogOpen)
{
    control().script("session_set_trackpad_speed", {{"fail", {{"message", "gone"}}}});
    trackpadSpeedDialog(manager(), ffi());
    auto *field = in<QLineEdit>(u"trackpadSpeedField"_s);
    field->selectAll();
    QTest::keyClicks(field, u"300"_s);
    press(u"trackpadSpeedOk"_s);
    // Checked right after the press, before the event loop can bring the core's answer. The button
    // being enabled again is then the sign that the failure has arrived.
    EXPECT_FALSE(in<QPushButton>(u"trackpadSpeedOk"_s)->isEnabled()) << "locked while saving";
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return in<QPushButton>(u"trackpadSpeedOk"_s)->isEnabled(); }, 5000));
    EXPECT_EQ(manager().tags().size(), 1);
    EXPECT_EQ(m_overlay->findChildren<Toast *>().last()->text(), u"[Failed]"_s);
}

TEST_F(SessionDialogsTest, TheImageQualityDialogSendsOnCloseAndNothingOnEscape)
{
    ffi().ffiModel().peerInfo().version = u"1.4.0"_s;
    control().script("main_is_using_public_server", {{"value", false}}, 2);
    // The core gives the quality as a list with one integer and the frame rate as an option's
    // text. They go back as the plain numbers 150 and 60.
    control().script("session_get_custom_image_quality", {{"value", {{"$i32", {150}}}}});
    control().script("session_get_option", {{"value", "60"}});
    customImageQualityDialog(manager(), ffi(), kPeer);
    ASSERT_TRUE(in<QWidget>(u"imageQuality"_s));
    QTest::keyClick(top(), Qt::Key_Escape);
    EXPECT_TRUE(manager().tags().isEmpty());
    settle();
    EXPECT_TRUE(control().calls("session_set_custom_image_quality").empty());

    // The second opening reads the core afresh, so its answers are scripted again.
    control().script("session_get_custom_image_quality", {{"value", {{"$i32", {150}}}}});
    control().script("session_get_option", {{"value", "60"}});
    customImageQualityDialog(manager(), ffi(), kPeer);
    ASSERT_TRUE(in<QWidget>(u"imageQuality"_s));
    // No slider has been moved, yet closing sends both values. Only Escape leaves without sending.
    press(u"imageQualityClose"_s);
    EXPECT_EQ(waitForCall("session_set_custom_image_quality")["value"], 150);
    EXPECT_EQ(waitForCall("session_set_custom_fps")["fps"], 60);
    ASSERT_TRUE(QTest::qWaitFor([this] { return manager().tags().isEmpty(); }, 5000));
}

TEST_F(SessionDialogsTest, TheOsPasswordIsStoredAsTypedBeforeItIsTyped)
{
    QStringList typed;
    // The dialog takes over the model, whose callback appends to `typed` by reference; the list
    // must therefore live as long as the dialog can still type.
    showSetOSPassword(manager(),
        std::make_unique<OsPasswordDialogModel>(
            context(), ffi().sessionId(), [&](const QString &text) { typed.append(text); },
            QString(), [] {}));
    QTest::keyClicks(in<QLineEdit>(u"osPasswordField"_s), u" pw "_s);
    press(u"osPasswordOk"_s);
    std::vector<std::pair<std::string, std::string>> stored;
    settle();
    for (const nlohmann::json &call : control().calls("session_peer_option"))
        stored.emplace_back(call["args"]["name"], call["args"]["value"]);
    // The comparison fixes the order too: the password first, with its spaces, then auto-login
    // with an empty value.
    EXPECT_EQ(stored,
        (std::vector<std::pair<std::string, std::string>> {
            {"os-password", " pw "}, {"auto-login", ""}}));
    EXPECT_EQ(typed, QStringList {u" pw "_s});
}

TEST_F(SessionDialogsTest, DialogsInBothThemes)
{
    if (!qEnvironmentVariableIsSet("VELTHAR_SCREENSHOT_DIR"))
        GTEST_SKIP() << "pictures only with VELTHAR_SCREENSHOT_DIR";
    ffi().ffiModel().peerInfo().version = u"1.4.0"_s;
    pictures(u"dialog-password"_s, [this] {
        connectiondialogs::enterPasswordDialog(manager(), ffi(), closer());
        top();
        QTest::keyClicks(edit(u"passwordField"_s), u"secret"_s);
    });
    pictures(u"dialog-two-factor"_s, [this] {
        // The answer is scripted inside the lambda because it runs once per theme, and each new
        // dialog asks the core again.
        control().script("session_get_enable_trusted_devices", {{"value", true}});
        connectiondialogs::enter2FaDialog(manager(), ffi(), closer());
        QTest::keyClicks(in<Dialog2FaField>(u"codeField"_s)->edit(), u"1234567"_s);
    });
    pictures(u"dialog-os-login"_s, [this] {
        connectiondialogs::enterUserLoginAndPasswordDialog(manager(), ffi(), closer());
        top();
        // Pressing OK on the empty form brings up the error under the user name, so the pictures
        // include that state.
        press(u"loginOk"_s);
    });
    pictures(u"dialog-trackpad-speed"_s, [this] { trackpadSpeedDialog(manager(), ffi()); });
    pictures(u"dialog-image-quality"_s, [this] {
        control().script("main_is_using_public_server", {{"value", false}});
        // 400 lies above 100, where the narrow bitrate range ends, so the pictures show the
        // widened one.
        control().script("session_get_custom_image_quality", {{"value", {{"$i32", {400}}}}});
        customImageQualityDialog(manager(), ffi(), kPeer);
    });
    pictures(u"dialog-request-elevation"_s, [this] {
        elevationdialogs::showRequestElevationDialog(manager(), ffi());
        in<QRadioButton>(u"elevationLogon"_s)->click();
        press(u"elevationOk"_s);
    });
}

} // namespace
