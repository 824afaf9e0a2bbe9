// Message boxes: buttons and their order per type, icons and colours, what OK, Cancel and Close
// do, the insecure-connection question, the reconnect countdown and the texts.

#include "ui/dialogs/MsgBox.h"

#include <QLabel>
#include <QPromise>
#include <QTest>

#include "DialogTest.h"
#include "ui/dialogs/CountDownButton.h"
#include "ui/dialogs/DialogContent.h"
#include "ui/dialogs/MsgBoxIconView.h"
#include "ui/dialogs/MsgBoxRules.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Session id and text are fixed, so two calls with the same arguments give requests with the same
// tag. A test can therefore build the request again to find its box. Timeout and hasCancel keep
// their defaults.
MsgBoxRequest request(
    const QString &type, const QString &title = u"Title"_s, const QString &link = {})
{
    MsgBoxRequest request;
    request.sessionId = u"4c0a5f4e-2b6d-4d7e-9f00-1a2b3c4d5e6f"_s;
    request.type = type;
    request.title = title;
    request.text = u"Some text"_s;
    request.link = link;
    return request;
}

// One row of the button table. `buttons` lists object names in the order they are shown, and
// `canReconnect` says whether the caller supplies a reconnect action.
struct ButtonCase {
    const char *name;
    MsgBoxRequest request;
    bool canReconnect;
    QStringList buttons;
};

// GoogleTest calls this when it reports a parameter, so a failure shows the row's name instead of
// raw bytes.
void PrintTo(const ButtonCase &c, std::ostream *os)
{
    *os << c.name;
}

class MsgBoxButtons : public DialogTest, public ::testing::WithParamInterface<ButtonCase>
{
};

// Takes the request by value and changes that copy, so a row can be written as a single
// expression.
ButtonCase withTimeout(
    const char *name, MsgBoxRequest request, int seconds, bool canReconnect, QStringList buttons)
{
    request.reconnectTimeout = seconds;
    return {name, std::move(request), canReconnect, std::move(buttons)};
}

// Sets hasCancel explicitly, which overrides what the type alone would give: "error" gains a
// Cancel button, "info" loses it.
ButtonCase withCancel(const char *name, MsgBoxRequest request, bool hasCancel, QStringList buttons)
{
    request.hasCancel = hasCancel;
    return {name, std::move(request), false, std::move(buttons)};
}

} // namespace

TEST_P(MsgBoxButtons, ShowsTheTypesButtonsInOrderWithTheirKeys)
{
    const ButtonCase &c = GetParam();
    MsgBoxActions actions;
    // Supplying the action is what allows a Reconnect button; left empty, the button has to stay
    // away even when title and timeout would call for it.
    if (c.canReconnect)
        actions.reconnect = [](bool) {};
    msgBox(manager(), c.request, actions);

    CustomAlertDialog *dialog = frame(msgBoxTag(c.request));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(buttonNames(dialog), c.buttons);
    // The rule function and the widgets have to agree on the number of buttons, so a rule the box
    // ignores is noticed.
    EXPECT_EQ(msgBoxButtons(c.request, c.canReconnect).size(), c.buttons.size());

    if (isInsecureConnectionBox(c.request.type))
        return; // its keys are tested with its own test
    // Enter is OK and Escape is Cancel, where those buttons are shown.
    const bool hasOk = c.buttons.contains(u"msgBoxOk"_s);
    const bool hasCancel = c.buttons.contains(u"msgBoxCancel"_s);
    // Return closes the box exactly when OK is shown: "error" is gone afterwards, while
    // "connecting", which has just Cancel, is still there.
    QTest::keyClick(dialog, Qt::Key_Return);
    EXPECT_EQ(manager().existing(msgBoxTag(c.request)), !hasOk) << "Enter";
    // Escape is tried when Return left the box open; after a Return that closed it, `dialog` must
    // not be used again. With neither OK nor Cancel, as in the Close-only row, the box survives
    // both keys.
    if (!hasOk) {
        QTest::keyClick(dialog, Qt::Key_Escape);
        EXPECT_EQ(manager().existing(msgBoxTag(c.request)), !hasCancel) << "Escape";
    }
}

// Reconnect needs the title "Connection Error", a timeout and the action together; three rows
// leave out one of them each, and OK alone remains. Row names become part of the test names, so
// they may hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EachType, MsgBoxButtons,
    ::testing::Values(ButtonCase {"input_password", request(u"input-password"_s), false,
                          {u"msgBoxCancel"_s, u"msgBoxOk"_s}},
        ButtonCase {"error", request(u"error"_s), false, {u"msgBoxOk"_s}},
        ButtonCase {"connecting", request(u"connecting"_s), false, {u"msgBoxCancel"_s}},
        ButtonCase {"success", request(u"success"_s), false, {u"msgBoxCancel"_s}},
        ButtonCase {"restarting", request(u"restarting"_s), false, {u"msgBoxOk"_s}},
        ButtonCase {"nook_nocancel_hasclose", request(u"custom-nook-nocancel-hasclose"_s), false,
            {u"msgBoxClose"_s}},
        ButtonCase {"info_with_link", request(u"info"_s, u"Title"_s, u"https://example.com/help"_s),
            false, {u"msgBoxJumpLink"_s, u"msgBoxCancel"_s, u"msgBoxOk"_s}},
        withTimeout("connection_error_reconnects", request(u"error"_s, u"Connection Error"_s), 5,
            true, {u"msgBoxReconnect"_s, u"msgBoxOk"_s}),
        withTimeout("reconnect_needs_the_action", request(u"error"_s, u"Connection Error"_s), 5,
            false, {u"msgBoxOk"_s}),
        withTimeout(
            "reconnect_needs_the_title", request(u"error"_s, u"Error"_s), 5, true, {u"msgBoxOk"_s}),
        ButtonCase {"reconnect_needs_the_timeout", request(u"error"_s, u"Connection Error"_s), true,
            {u"msgBoxOk"_s}},
        withTimeout("all_at_once",
            request(u"error-hasclose"_s, u"Connection Error"_s, u"https://example.com"_s), 3, true,
            {u"msgBoxJumpLink"_s, u"msgBoxReconnect"_s, u"msgBoxClose"_s, u"msgBoxOk"_s}),
        withCancel(
            "cancel_forced_on", request(u"error"_s), true, {u"msgBoxCancel"_s, u"msgBoxOk"_s}),
        withCancel("cancel_forced_off", request(u"info"_s), false, {u"msgBoxOk"_s}),
        ButtonCase {"insecure_connection", request(u"insecure-connection"_s), false,
            {u"msgBoxContinue"_s, u"msgBoxDisconnect"_s}}),
    [](const ::testing::TestParamInfo<ButtonCase> &row) { return std::string(row.param.name); });

TEST(MsgBoxLook, IconAndColourFollowTheType)
{
    struct Case {
        QString type;
        MsgBoxIcon icon;
        QRgb color;
    };
    // Icon and colour are decided separately, and mixed types show which rule wins:
    // "error-success" takes both from success, while "error-info" takes the info icon but keeps
    // the error colour.
    const Case cases[] = {
        {u"error"_s, MsgBoxIcon::error, 0xFFE04F5F},
        {u"connection-error"_s, MsgBoxIcon::error, 0xFFE04F5F},
        {u"re-input-password"_s, MsgBoxIcon::error, 0xFFE04F5F},
        {u"input-password"_s, MsgBoxIcon::none, 0xFF2C8CFF},
        {u"wait-uac"_s, MsgBoxIcon::hourglass, 0xFF2C8CFF},
        {u"wait-remote-accept-nook"_s, MsgBoxIcon::hourglass, 0xFF2C8CFF},
        {u"success"_s, MsgBoxIcon::success, 0xFF32BEA6},
        {u"error-success"_s, MsgBoxIcon::success, 0xFF32BEA6},
        {u"on-uac"_s, MsgBoxIcon::adminShield, 0xFF2C8CFF},
        {u"on-foreground-elevated"_s, MsgBoxIcon::adminShield, 0xFF2C8CFF},
        {u"info"_s, MsgBoxIcon::info, 0xFF2C8CFF},
        {u"custom-nook-nocancel-hasclose-info"_s, MsgBoxIcon::info, 0xFF2C8CFF},
        {u"error-info"_s, MsgBoxIcon::info, 0xFFE04F5F},
        {QString(), MsgBoxIcon::none, 0xFF2C8CFF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        EXPECT_EQ(msgBoxIcon(c.type), c.icon);
        EXPECT_EQ(msgBoxColor(c.type).rgba(), c.color);
        // The view has no parent, so the test owns and deletes it.
        std::unique_ptr<QWidget> view(msgboxIcon(c.type));
        auto *icon = qobject_cast<MsgBoxIconView *>(view.get());
        EXPECT_EQ(icon != nullptr, c.icon != MsgBoxIcon::none);
        if (icon) {
            EXPECT_EQ(icon->color().rgba(), c.color);
            // The gap to the text belongs to the widget's width, so the view is wider than high by
            // kGap.
            EXPECT_EQ(icon->size(),
                QSize(MsgBoxIconView::kSize + MsgBoxIconView::kGap, MsgBoxIconView::kSize));
        } else {
            // A type without an icon still yields a widget, not null, but one that takes up no
            // room in the layout.
            EXPECT_TRUE(view->size().isEmpty());
        }
    }
}

// OK dismisses the box in each row; what differs is whether the connection is closed too. A
// "custom" type, a port-forward window and a submit action of the caller's own each prevent that.
TEST_F(DialogTest, MsgBoxOkClosesTheConnectionUnlessCustomOrInAPortForwardWindow)
{
    struct Case {
        QString type;
        bool portForward;
        bool ownSubmit;
        bool closes;
    };
    // The first row is the plain case; each later row changes one condition that keeps the
    // connection open.
    const Case cases[] = {
        {u"input-password"_s, false, false, true},
        {u"custom-error"_s, false, false, false},
        {u"error"_s, true, false, false},
        {u"error"_s, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type.toStdString() + (c.portForward ? " port-forward" : "")
            + (c.ownSubmit ? " onSubmit" : ""));
        int closed = 0;
        int submitted = 0;
        MsgBoxRequest box = request(c.type);
        box.inPortForwardWindow = c.portForward;
        MsgBoxActions actions;
        actions.closeConnection = [&closed] { ++closed; };
        // The action is set just for the row that tests it, because its presence alone changes
        // what OK does.
        if (c.ownSubmit)
            actions.onSubmit = [&submitted] { ++submitted; };
        msgBox(manager(), box, actions);
        press(frame(msgBoxTag(box)), u"msgBoxOk"_s);
        EXPECT_EQ(closed, c.closes ? 1 : 0);
        EXPECT_EQ(submitted, c.ownSubmit ? 1 : 0);
        EXPECT_TRUE(manager().tags().isEmpty());
    }
}

TEST_F(DialogTest, MsgBoxCancelAndCloseOnlyDismiss)
{
    for (const auto &[type, button] : {std::pair {u"input-password"_s, u"msgBoxCancel"_s},
             std::pair {u"custom-nook-hasclose"_s, u"msgBoxClose"_s}}) {
        SCOPED_TRACE(button.toStdString());
        int closed = 0;
        MsgBoxActions actions;
        actions.closeConnection = [&closed] { ++closed; };
        msgBox(manager(), request(type), actions);
        // The request is built a second time; equal fields give the same tag, so this finds the
        // box opened above.
        press(frame(msgBoxTag(request(type))), button);
        EXPECT_TRUE(manager().tags().isEmpty());
        EXPECT_EQ(closed, 0);
    }
}

TEST_F(DialogTest, MsgBoxDismissesTheOtherDialogsFirstAndIsTaggedByItsFields)
{
    // An unrelated dialog that is still open when the message box arrives. Its future tells how it
    // ended.
    const QFuture<QVariant> earlier
        = manager().show([](const DialogCloser &) { return new QLabel(u"earlier"_s); });
    MsgBoxRequest box = request(u"info"_s, u"Note"_s, u"https://example.com"_s);
    msgBox(manager(), box);

    EXPECT_TRUE(earlier.isFinished());
    // An invalid QVariant means that the dialog was dismissed without an answer, not that it was
    // submitted.
    EXPECT_FALSE(resultOf(earlier).isValid());
    // The tag is session id, type, title, text and link joined by "-". Boxes that differ in one of
    // these fields therefore get different tags.
    const QString tag
        = u"4c0a5f4e-2b6d-4d7e-9f00-1a2b3c4d5e6f-info-Note-Some text-https://example.com"_s;
    EXPECT_EQ(manager().tags(), QStringList {tag});
    manager().dismissByTag(tag);
    EXPECT_FALSE(manager().existing(tag));
}

TEST_F(DialogTest, ReconnectCountsDownFromFiveAndPressesOnce)
{
    MsgBoxRequest box = request(u"error"_s, u"Connection Error"_s);
    box.reconnectTimeout = 5;
    // Records the argument of each call, so the list shows both how often reconnect ran and with
    // which forceRelay value.
    QList<bool> reconnects;
    MsgBoxActions actions;
    actions.reconnect = [&reconnects](bool forceRelay) { reconnects.append(forceRelay); };
    msgBox(manager(), box, actions);
    auto *button = frame(msgBoxTag(box))->findChild<CountDownButton *>(u"msgBoxReconnect"_s);
    ASSERT_NE(button, nullptr);

    QStringList labels {button->text()};
    // Seven ticks for a five-second countdown: with the initial label that makes eight entries,
    // from 5s down to 0s, and the last two ticks must leave 0s unchanged.
    for (int tick = 0; tick < 7; ++tick) {
        clock().advance(1s);
        labels.append(button->text());
    }
    EXPECT_EQ(labels,
        (QStringList {u"[Reconnect] (5s)"_s, u"[Reconnect] (4s)"_s, u"[Reconnect] (3s)"_s,
            u"[Reconnect] (2s)"_s, u"[Reconnect] (1s)"_s, u"[Reconnect] (0s)"_s,
            u"[Reconnect] (0s)"_s, u"[Reconnect] (0s)"_s}));
    EXPECT_EQ(clock().pendingTimers(), 0) << "the countdown stops at 0";
    EXPECT_EQ(button->property("buttonRole").toString(), u"outlined"_s);

    // Reaching zero doesn't press the button; it stays enabled and waits for the user.
    EXPECT_TRUE(button->isEnabled());
    button->click();
    button->click();
    // Two clicks but one entry: the first press disables the button, so the second has no effect.
    // The single false means that no relay is forced.
    EXPECT_EQ(reconnects, QList<bool> {false});
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(DialogTest, TheCountdownCountsWhileDisabledAndStopsWithItsButton)
{
    DialogServices dialogServices = services();
    // Counts from 2 with an empty action. The button is disabled, yet one second on the test clock
    // still takes it down to 1.
    auto *button = new CountDownButton(dialogServices, u"Wait"_s, 2, {});
    EXPECT_FALSE(button->isEnabled());
    clock().advance(1s);
    EXPECT_EQ(button->remainingSeconds(), 1);
    // Deleted with one second left, so its timer is still running at this moment.
    delete button;
    EXPECT_EQ(clock().pendingTimers(), 0);
    // Moves past the time of the next tick; a timer that outlived the button would call into a
    // deleted object here.
    clock().advance(5s);
}

TEST_F(DialogTest, InsecureConnectionContinuesOrDisconnects)
{
    QList<bool> answers;
    int closed = 0;
    // The promise is shared between the test and the action, so the test decides when the core's
    // answer arrives. It is replaced for each round below, because a finished promise can't be
    // started again.
    auto answer = std::make_shared<QPromise<void>>();
    MsgBoxActions actions;
    actions.closeConnection = [&closed] { ++closed; };
    // Returns a future that has started but not finished, as if the core were still working on the
    // answer.
    actions.answerInsecureConnection = [&answers, answer](bool continueSession) {
        answers.append(continueSession);
        answer->start();
        return answer->future();
    };
    const MsgBoxRequest box = request(u"insecure-connection"_s);

    msgBox(manager(), box, actions);
    press(frame(msgBoxTag(box)), u"msgBoxContinue"_s);
    // True stands for continuing the session and false for disconnecting.
    EXPECT_EQ(answers, QList<bool> {true});
    EXPECT_TRUE(manager().tags().isEmpty()) << "Continue does not wait for the core";
    EXPECT_EQ(closed, 0);

    // Disconnect, Enter and Escape each wait for the core's "N", then close the connection.
    for (const auto &how : {u"button"_s, u"enter"_s, u"escape"_s}) {
        SCOPED_TRACE(how.toStdString());
        *answer = QPromise<void>();
        // The records are cleared because the Continue press and the earlier rounds have written
        // to them.
        answers.clear();
        closed = 0;
        msgBox(manager(), box, actions);
        CustomAlertDialog *dialog = frame(msgBoxTag(box));
        if (how == "button"_L1)
            press(dialog, u"msgBoxDisconnect"_s);
        else
            QTest::keyClick(dialog, how == "enter"_L1 ? Qt::Key_Return : Qt::Key_Escape);
        // The question is answered at once; what has to wait is the closing of box and connection.
        EXPECT_EQ(answers, QList<bool> {false});
        EXPECT_TRUE(manager().existing(msgBoxTag(box))) << "waits for the core";
        answer->finish();
        // The future's continuation may run through the event loop, so closing is awaited, not
        // expected right after finish().
        ASSERT_TRUE(QTest::qWaitFor([&] { return closed == 1; }, 2000));
        EXPECT_TRUE(manager().tags().isEmpty());
    }
}

// The answer arrives after the dialog manager is gone. The order is the point of the test: press
// Disconnect, drop the manager, then finish the promise.
TEST_F(DialogTest, ADisconnectAnsweredAfterTheSessionWentClosesNothing)
{
    int closed = 0;
    auto answer = std::make_shared<QPromise<void>>();
    MsgBoxActions actions;
    actions.closeConnection = [&closed] { ++closed; };
    actions.answerInsecureConnection = [answer](bool) {
        answer->start();
        return answer->future();
    };
    const MsgBoxRequest box = request(u"insecure-connection"_s);
    msgBox(manager(), box, actions);
    press(frame(msgBoxTag(box)), u"msgBoxDisconnect"_s);
    dropManager();
    answer->finish();
    // Runs queued continuations and deferred deletions, so a late call of closeConnection would be
    // counted before the check.
    QCoreApplication::processEvents();
    flushDeletes();
    EXPECT_EQ(closed, 0);
}

TEST_F(DialogTest, JumpLinkOpensOnlyWebAddresses)
{
    // "httpx" and "http-evil" both begin with "http", so comparing the start of the text would not
    // be enough; the scheme has to be exactly http or https.
    const struct {
        QString link;
        bool opens;
    } cases[] = {
        {u"https://example.com/help"_s, true},
        {u"http://example.com"_s, true},
        {u"httpx://example.com"_s, false},
        {u"http-evil:payload"_s, false},
        {u"file:///etc/passwd"_s, false},
        {u"javascript:alert(1)"_s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        const MsgBoxRequest box = request(u"info"_s, u"Title"_s, c.link);
        // The list of opened addresses grows over the rows, so each row compares with the count
        // before its own press.
        const qsizetype before = opened().size();
        msgBox(manager(), box);
        press(frame(msgBoxTag(box)), u"msgBoxJumpLink"_s);
        EXPECT_EQ(opened().size() - before, c.opens ? 1 : 0);
        if (c.opens) {
            EXPECT_EQ(opened().last(), QUrl(c.link));
        }
    }
}

TEST_F(DialogTest, MessageTextsAreTranslatedPieceByPiece)
{
    // This translation puts each text it is given in square brackets, so the brackets in the
    // results show how the message was cut before translating.
    const DialogServices dialogServices = services();
    // Text that starts with "Failed" is cut at each ": ", so "Failed: one: two" gives three
    // pieces. "relay_hint_tip" is split off from the words after it. "Fail: x" matches neither
    // form and is translated as a whole.
    const struct {
        QString text;
        QString shown;
    } cases[] = {
        {u"Failed to connect: timed out"_s, u"[Failed to connect]: [timed out]"_s},
        {u"Failed: one: two"_s, u"[Failed]: [one]: [two]"_s},
        {u"Failed without detail"_s, u"[Failed without detail]"_s},
        {u"relay_hint_tip please retry now"_s, u"[relay_hint_tip] [please retry now]"_s},
        {u"relay_hint_tip"_s, u"[relay_hint_tip]"_s},
        {u"Connection refused"_s, u"[Connection refused]"_s},
        {u"Fail: x"_s, u"[Fail: x]"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(translateText(dialogServices, c.text), c.shown);
    }

    // The content is built without a parent here, so the test has to delete it. Title and text go
    // through the same translation as above.
    std::unique_ptr<QWidget> body(msgboxContent(
        dialogServices, u"error"_s, u"Connection Error"_s, u"Failed to connect: timed out"_s));
    EXPECT_EQ(body->findChild<QLabel *>(u"msgBoxTitle"_s)->text(), u"[Connection Error]"_s);
    EXPECT_EQ(body->findChild<QLabel *>(u"dialogContent"_s)->text(),
        u"[Failed to connect]: [timed out]"_s);
}

TEST_F(DialogTest, PlainDialogHasItsTitleContentAndButtonsAndEscapeCloses)
{
    auto *content = new QLabel(u"content"_s);
    auto *button = new QPushButton(u"Go"_s);
    const QFuture<QVariant> result = msgBoxCommon(manager(), u"Plain"_s, content, {button});
    // No tag was passed to msgBoxCommon, and the box is found under "0", the first number of this
    // manager.
    CustomAlertDialog *dialog = frame(u"0"_s);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel *>(u"dialogTitle"_s)->text(), u"[Plain]"_s);
    EXPECT_EQ(dialog->content(), content);
    EXPECT_EQ(dialog->actions(), QList<QWidget *> {button});

    // Return has nothing to trigger here: the button in the list is a plain widget to the dialog,
    // not its submit action.
    QTest::keyClick(dialog, Qt::Key_Return);
    EXPECT_FALSE(result.isFinished()) << "no submit action";
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(result.isFinished());
    EXPECT_FALSE(manager().existing(u"0"_s));
}

TEST_F(DialogTest, PlainDialogWithoutOverlayDropsItsWidgets)
{
    // No window overlay is set on this manager, so it has nowhere to show a dialog.
    OverlayDialogManager lonely(services());
    // QPointer turns null when its widget is deleted, which makes the deletion visible without
    // touching freed memory.
    QPointer<QLabel> content = new QLabel(u"content"_s);
    QPointer<QPushButton> button = new QPushButton(u"Go"_s);
    const QFuture<QVariant> result = msgBoxCommon(lonely, u"Plain"_s, content, {button});
    // The future is finished at once, so a caller waiting for the answer doesn't hang.
    EXPECT_TRUE(result.isFinished());
    // Both widgets were handed over without a parent, so nobody else would free them. They have to
    // be gone on return, as no events are processed before the check.
    EXPECT_TRUE(content.isNull());
    EXPECT_TRUE(button.isNull());
}
