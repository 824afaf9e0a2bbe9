// The dialog frame's keys: Escape cancels, Enter submits until Tab moved the focus, Tab keeps
// the focus inside the dialog; and its paddings.

#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

#include "DialogTest.h"
#include "ui/dialogs/DialogButton.h"
#include "ui/theme/MyTheme.h"

using namespace Qt::StringLiterals;

namespace {

// One row of the key table, and the start of the tests that drive the dialog frame through real
// key events. A dialog is built around a field or label, given buttons and optional submit and
// cancel handlers, and shown through the dialog manager; the tests then send keys and look at
// counters, at the focus, or at whether the event was accepted. The last tests need no manager and
// measure a bare dialog.
struct KeyCase {
    const char *name;
    bool hasSubmit;
    bool hasCancel;
    bool tabFirst;
    Qt::Key key;
    int submits;
    int cancels;
    // Whether the event is still accepted after delivery; false means that neither the field nor
    // the frame took it.
    bool consumed;
};

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of
// KeyCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const KeyCase &c, std::ostream *os)
{
    *os << c.name;
}

class DialogKeys : public DialogTest, public ::testing::WithParamInterface<KeyCase>
{
};

} // namespace

TEST_P(DialogKeys, EscapeCancelsAndEnterSubmitsUntilTabMovedTheFocus)
{
    const KeyCase &c = GetParam();
    int submits = 0;
    int cancels = 0;
    auto *field = new QLineEdit;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->addWidget(field);
    auto *dialog = new CustomAlertDialog(content);
    const DialogServices dialogServices = services();
    // The buttons do nothing when pressed, so the counters can move only through the handlers set
    // on the dialog itself.
    dialog->setActions({dialogButton(
                            dialogServices, u"Cancel"_s, [] {}, DialogButtonOptions::outlined()),
        dialogButton(dialogServices, u"OK"_s, [] {})});
    // A handler that is left out is part of the case: Escape is taken even with none to call,
    // while Enter without one passes on.
    if (c.hasSubmit)
        dialog->setOnSubmit([&submits] { ++submits; });
    if (c.hasCancel)
        dialog->setOnCancel([&cancels] { ++cancels; });
    manager().show([dialog](const DialogCloser &) { return dialog; });

    if (c.tabFirst) {
        QTest::keyClick(field, Qt::Key_Tab);
        EXPECT_TRUE(dialog->tabUsed());
    }
    // The key goes to the text field; what it leaves reaches the frame.
    QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
    // Sent by hand and not with keyClick(), because the test needs the event afterwards to see
    // whether it was accepted. It goes to the field even in the rows where Tab has moved the focus
    // away.
    QCoreApplication::sendEvent(field, &press);
    EXPECT_EQ(submits, c.submits);
    EXPECT_EQ(cancels, c.cancels);
    EXPECT_EQ(press.isAccepted(), c.consumed);
}

// The case names become part of the test names, so each must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Frame, DialogKeys,
    ::testing::Values(KeyCase {"escape_cancels", true, true, false, Qt::Key_Escape, 0, 1, true},
        KeyCase {"escape_without_cancel_is_still_consumed", true, false, false, Qt::Key_Escape, 0,
            0, true},
        KeyCase {"enter_submits", true, true, false, Qt::Key_Return, 1, 0, true},
        KeyCase {"keypad_enter_submits", true, false, false, Qt::Key_Enter, 1, 0, true},
        KeyCase {"enter_without_submit_passes_on", false, true, false, Qt::Key_Return, 0, 0, false},
        KeyCase {"enter_after_tab_passes_on", true, true, true, Qt::Key_Return, 0, 0, false},
        KeyCase {"escape_after_tab_still_cancels", true, true, true, Qt::Key_Escape, 0, 1, true},
        KeyCase {"other_keys_pass_on", true, true, false, Qt::Key_F5, 0, 0, false}),
    [](const ::testing::TestParamInfo<KeyCase> &row) { return std::string(row.param.name); });

TEST_F(DialogTest, TabMovesTheFocusAroundTheDialogOnly)
{
    // A field beside the dialog on the same overlay. It can take the focus too, so it would turn
    // up in the visited list if Tab led out of the dialog.
    auto *outside = new QLineEdit(overlay());
    outside->show();
    auto *field = new QLineEdit;
    auto *dialog = new CustomAlertDialog(field);
    const DialogServices dialogServices = services();
    QPushButton *cancel = dialogButton(
        dialogServices, u"Cancel"_s, [] {}, DialogButtonOptions::outlined());
    QPushButton *ok = dialogButton(dialogServices, u"OK"_s, [] {});
    dialog->setActions({cancel, ok});
    dialog->setInitialFocus(field);
    manager().show([dialog](const DialogCloser &) { return dialog; });
    field->setFocus();

    QList<QWidget *> visited;
    // Six steps over three widgets make two full rounds, which shows that the focus returns to the
    // start more than once.
    for (int tab = 0; tab < 6; ++tab) {
        // Asks for the focus widget anew each time, so every Tab starts from where the last one
        // ended.
        QTest::keyClick(window()->focusWidget(), Qt::Key_Tab);
        visited.append(window()->focusWidget());
    }
    EXPECT_EQ(visited, (QList<QWidget *> {cancel, ok, field, cancel, ok, field}));
    QTest::keyClick(window()->focusWidget(), Qt::Key_Backtab);
    // The last Tab ended on the field, and one step back from there is OK.
    EXPECT_EQ(window()->focusWidget(), ok);
}

TEST_F(DialogTest, AFocusedButtonIsPressedByEnterOnceTabReachedIt)
{
    int pressed = 0;
    int submitted = 0;
    auto *dialog = new CustomAlertDialog(new QLabel(u"Try again?"_s));
    QPushButton *button = dialogButton(services(), u"Retry"_s, [&pressed] { ++pressed; });
    dialog->setActions({button});
    dialog->setOnSubmit([&submitted] { ++submitted; });
    manager().show([dialog](const DialogCloser &) { return dialog; });

    EXPECT_EQ(button->focusPolicy(), Qt::TabFocus) << "a click leaves the focus where it is";
    // There is no field in this dialog, so the key goes to the frame, which has to move the focus
    // to its one button.
    QTest::keyClick(dialog, Qt::Key_Tab);
    ASSERT_EQ(window()->focusWidget(), button);
    QTest::keyClick(button, Qt::Key_Return);
    // Enter belongs to the focused button once Tab has been used: its action runs once and the
    // dialog's submit handler is left alone.
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(submitted, 0);
}

TEST(DialogFrame, PaddingsDependOnWhetherThereAreActions)
{
    EXPECT_EQ(MyTheme::dialogTitlePadding(), QMargins(24, 24, 24, 0));
    EXPECT_EQ(MyTheme::dialogContentPadding(true), QMargins(24, 24, 24, 20));
    EXPECT_EQ(MyTheme::dialogContentPadding(false), QMargins(24, 24, 24, 24));
    EXPECT_EQ(MyTheme::dialogActionsPadding(), QMargins(24, 0, 24, 20));
    EXPECT_EQ(MyTheme::dialogButtonPadding(), QMargins(24, 0, 0, 0));

    // Reads the margins actually set on the layout inside the scroll area, so the test covers the
    // dialog and not just the theme's numbers.
    const auto contentPadding = [](CustomAlertDialog &dialog) {
        return dialog.findChild<QScrollArea *>()->widget()->layout()->contentsMargins();
    };
    CustomAlertDialog none(new QLabel(u"x"_s));
    EXPECT_FALSE(none.hasActions());
    EXPECT_EQ(contentPadding(none), MyTheme::dialogContentPadding(false));
    CustomAlertDialog empty(new QLabel(u"x"_s));
    // Calling setActions() at all makes the difference: the bottom padding goes from 24 to 20 even
    // though no button is added.
    empty.setActions({});
    EXPECT_TRUE(empty.hasActions()) << "an empty list counts";
    EXPECT_EQ(contentPadding(empty), MyTheme::dialogContentPadding(true));
}

TEST(DialogFrame, ContentIsNoWiderThanItsLimit)
{
    // One word of 400 letters has no place to wrap, so the label alone would ask for far more
    // width than the dialog allows.
    auto *text = new QLabel(QString(400, u'w'));
    text->setWordWrap(true);
    CustomAlertDialog dialog(text);
    const QMargins padding = MyTheme::dialogContentPadding(false);
    // The limit applies to the content, so the side paddings of 24 each come on top of it.
    EXPECT_LE(dialog.sizeHint().width(),
        CustomAlertDialog::kDefaultContentMaxWidth + padding.left() + padding.right());
    CustomAlertDialog small(new QLabel(u"ok"_s));
    // The other end of the range: a two-letter text must not shrink the dialog below its minimum.
    EXPECT_GE(small.sizeHint().width(), CustomAlertDialog::kMinimumWidth);
}
