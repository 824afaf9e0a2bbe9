// The shared dialog fields as a user types into them: the two-factor field keeps only digits
// (typed or pasted), both code fields speak up past six characters and are ready at six, the
// ready callback runs on every change that leaves the field ready, a caller's error hides the
// field's own, and the password field hides its text behind "•", shows it with the eye, takes
// the focus 50 ms after it is made and refuses a paste it had to cut.

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "../DialogTest.h"
#include "ui/dialogs/fields/PasswordWidget.h"
#include "ui/dialogs/fields/VerificationCodeFields.h"

using namespace Qt::StringLiterals;

namespace {

// Puts single fields on the dialog test's overlay and works them with keys, pastes and steps of
// the test clock, without a dialog around them.
class DialogFieldsTest : public DialogTest
{
protected:
    /// Puts `field` on screen in the window.
    template <class Field> Field *place(Field *field)
    {
        // The overlay becomes the owner and deletes the field later. Changing the parent also
        // hides a widget in Qt, which is why show() has to come after this.
        field->setParent(overlay());
        field->setGeometry(20, 20, 400, 120);
        field->show();
        QCoreApplication::processEvents();
        return field;
    }

    // Goes through the real clipboard and the edit's own paste(), so the text passes the same
    // filters and length limit as a user's paste. It is inserted at the cursor and does not
    // replace what is already there.
    static void paste(QLineEdit *edit, const QString &text)
    {
        QApplication::clipboard()->setText(text);
        edit->paste();
    }
};

TEST_F(DialogFieldsTest, TheTwoFactorFieldKeepsDigitsSpeaksPastSixAndIsReadyAtSix)
{
    // The steps build on each other: text, ready and message describe the field after this input
    // has been added to everything before it.
    struct Step {
        const char *what;
        QString input; // typed unless `pasted`
        bool pasted;
        QString text;
        bool ready;
        bool message;
    };
    int changes = 0;
    int readies = 0;
    auto *field = place(
        new Dialog2FaField(services(), [&] { ++changes; }, {{}, std::nullopt, [&] { ++readies; }}));
    // Typing "1a2b" leaves 12, the paste adds 345, and the 6 makes the code complete. The 7 is
    // accepted and not blocked, which takes the field out of the ready state and brings up the
    // message.
    const QList<Step> steps = {
        {"letters typed are dropped", u"1a2b"_s, false, u"12"_s, false, false},
        {"letters pasted are dropped", u"x3-4 5"_s, true, u"12345"_s, false, false},
        {"six digits are ready", u"6"_s, false, u"123456"_s, true, false},
        {"a seventh speaks up", u"7"_s, false, u"1234567"_s, false, true},
    };
    int expectedReadies = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        if (step.pasted)
            paste(field->edit(), step.input);
        else
            QTest::keyClicks(field->edit(), step.input);
        EXPECT_EQ(field->text(), step.text);
        EXPECT_EQ(field->isReady(), step.ready);
        // The callback count is compared after every step, so a call from a step that does not
        // leave the field ready is caught where it happens.
        expectedReadies += step.ready ? 1 : 0;
        EXPECT_EQ(readies, expectedReadies);
        EXPECT_EQ(field->shownError().has_value(), step.message);
    }
    EXPECT_EQ(field->shownError(), u"[2FA code must be 6 digits.]"_s);
    // Going from seven digits to six makes the field ready a second time, but the message does not
    // go yet. It takes the next Backspace, down to five, to clear it.
    QTest::keyClick(field->edit(), Qt::Key_Backspace);
    EXPECT_EQ(readies, 2) << "back at six digits is ready again";
    EXPECT_TRUE(field->shownError()) << "the message stays while ready";
    QTest::keyClick(field->edit(), Qt::Key_Backspace);
    EXPECT_FALSE(field->shownError()) << "five digits clear it";
    EXPECT_GE(changes, 6);
}

TEST_F(DialogFieldsTest, OnlyAChangeOfTheTrimmedTextCounts)
{
    int changes = 0;
    auto *field = place(new DialogEmailCodeField(services(), std::nullopt, [&] { ++changes; }, {}));
    QTest::keyClicks(field->edit(), u"ab"_s);
    // One call for each typed letter. The blank that follows makes the text "ab ", which trims to
    // the same "ab" and so must not count.
    EXPECT_EQ(changes, 2);
    QTest::keyClick(field->edit(), Qt::Key_Space);
    EXPECT_EQ(changes, 2) << "a blank at the end leaves the trimmed text as it was";
    field->edit()->setCursorPosition(0);
    EXPECT_EQ(changes, 2) << "moving the cursor is no change";
}

TEST_F(DialogFieldsTest, TheEmailFieldTakesAnyCharacterAndCountsBlanks)
{
    int readies = 0;
    auto *field = place(new DialogEmailCodeField(services(), std::nullopt, {}, [&] { ++readies; }));
    // The blank in the middle counts as a character, so this is five and still one short. The "!"
    // makes it six, and the "x" brings the message without another ready call.
    QTest::keyClicks(field->edit(), u"ab c1"_s);
    EXPECT_FALSE(field->isReady());
    QTest::keyClicks(field->edit(), u"!"_s);
    EXPECT_EQ(field->text(), u"ab c1!"_s);
    EXPECT_TRUE(field->isReady());
    EXPECT_EQ(readies, 1);
    QTest::keyClicks(field->edit(), u"x"_s);
    EXPECT_EQ(field->shownError(), u"[Email verification code must be 6 characters.]"_s);
    EXPECT_EQ(readies, 1);
}

TEST_F(DialogFieldsTest, ACallersErrorHidesTheFieldsOwn)
{
    auto *field = place(new Dialog2FaField(services(), {}, {{}, u"Wrong code"_s, {}}));
    QTest::keyClicks(field->edit(), u"1234567"_s);
    // The field still works out its own error for the seventh digit. The caller's text only takes
    // its place in what is shown.
    EXPECT_TRUE(field->ownError());
    EXPECT_EQ(field->shownError(), u"Wrong code"_s);
}

TEST_F(DialogFieldsTest, CodeFieldsTakeTheFocusAfterFiftyMilliseconds)
{
    auto *other = place(new QLineEdit);
    auto *field = place(new Dialog2FaField(services(), {}));
    // Another field takes the focus first, so the later change can only come from the delayed
    // request. The two steps of 49 and 1 ms then pin the delay to exactly 50.
    other->setFocus();
    clock().advance(std::chrono::milliseconds(49));
    EXPECT_FALSE(field->edit()->hasFocus());
    clock().advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(field->edit()->hasFocus());
}

TEST_F(DialogFieldsTest, ThePasswordHidesItsTextUntilTheEyeShowsIt)
{
    auto *password = place(new PasswordWidget(services(), true));
    auto *edit = password->edit();
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    // Qt's style sheets give the mask character as a decimal code, and 8226 is U+2022, the bullet.
    EXPECT_TRUE(edit->styleSheet().contains(u"8226"_s)) << "masked with •";
    EXPECT_EQ(edit->placeholderText(), u"[Enter your password]"_s);
    auto *eye = password->findChild<QToolButton *>(u"passwordVisibility"_s);
    ASSERT_TRUE(eye);
    eye->click();
    EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
    eye->click();
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);

    // The clock has not moved since the password field was made, so its delay is still running.
    // Moving the focus away first shows that the field really asks for it when the time is up.
    auto *other = place(new QLineEdit);
    other->setFocus();
    clock().advance(std::chrono::milliseconds(PasswordWidget::kFocusDelayMs));
    EXPECT_TRUE(edit->hasFocus()) << "focus on open";
}

TEST_F(DialogFieldsTest, AVeryLongPastedPasswordIsRefusedWithAMessage)
{
    auto *password = place(new PasswordWidget(services(), false));
    // A paste of exactly the greatest length fits and is no error, so the limit itself is still
    // allowed.
    paste(password->edit(), QString(PasswordWidget::kMaxLength, u'p'));
    EXPECT_FALSE(password->isTooLong());
    EXPECT_FALSE(password->field().errorText());
    // The field is already full, so the edit has to cut this paste. That is what marks the
    // password as too long, and emptying the field takes the message away again.
    paste(password->edit(), QString(5000, u'q'));
    EXPECT_TRUE(password->isTooLong());
    EXPECT_EQ(password->field().errorText(), u"[Password too long]"_s);
    password->edit()->clear();
    EXPECT_FALSE(password->field().errorText());
}

} // namespace
