// The overwrite question as the user meets it: its texts, the tip for identical files, the
// checkbox, and what each button, Enter and Escape answer. With VELTHAR_SCREENSHOT_DIR set, the
// dialog is saved there as overwrite-light.png and overwrite-dark.png.

#include "ui/files/OverwriteDialog.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QTest>

#include "../DialogTest.h"
#include "ui/theme/MyTheme.h"

using namespace Qt::StringLiterals;

namespace {

// Opens the overwrite question through the dialog manager, acts on it as a user would and reads
// the answer from a future. `ask` opens the dialog, the tests find its frame by the fixed tag and
// its widgets by object name, and `answerOf` runs pending events before it looks at the future. An
// answer combines a decision, which is yes, no or none, with the state of the "for all" box. As
// the tag is the same for each question, a round has to close its dialog before the next one
// opens.
const QString kOverwriteTag = QString::fromLatin1(kOverwriteDialogTag);

QStringList labelTexts(QWidget *dialog)
{
    QStringList texts;
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        // Labels without text, such as one that only holds a picture, would add empty entries to
        // the list.
        if (!label->text().isEmpty())
            texts.append(label->text());
    }
    return texts;
}

} // namespace

class OverwriteDialogTest : public DialogTest
{
protected:
    QFuture<FileConfirmAnswer> ask(bool identical = false, bool checkbox = true)
    {
        // The path contains tags on purpose: shown as rich text they would disappear and the name
        // would turn bold.
        return showOverwriteDialog(
            manager(), {u"Overwrite"_s, u"/home/peer/<b>report</b>.txt"_s, checkbox, identical});
    }
    // The outer optional says whether there is an answer at all; the decision inside may itself be
    // empty. The future is checked first because result() blocks until it finishes, and in this
    // thread nothing else could then finish it.
    static std::optional<FileConfirmAnswer> answerOf(const QFuture<FileConfirmAnswer> &future)
    {
        QCoreApplication::processEvents();
        if (!future.isFinished())
            return std::nullopt;
        return future.result();
    }
};

TEST_F(OverwriteDialogTest, ShowsTheQuestionThePathAsTextAndTheTipOnlyForIdenticalFiles)
{
    (void)ask(true);
    CustomAlertDialog *dialog = frame(kOverwriteTag);
    ASSERT_NE(dialog, nullptr);
    const QStringList texts = labelTexts(dialog);
    EXPECT_TRUE(texts.contains(u"[This file exists, skip or overwrite this file?]"_s));
    EXPECT_TRUE(texts.contains(u"/home/peer/<b>report</b>.txt"_s));
    EXPECT_TRUE(texts.contains(u"[identical_file_tip]"_s));
    auto *path = dialog->findChild<QLabel *>(u"overwritePath"_s);
    // text() returns the same string in either format, so the comparison above cannot tell whether
    // tags are interpreted. Only the format can.
    EXPECT_EQ(path->textFormat(), Qt::PlainText) << "a peer's name is never markup";
    EXPECT_EQ(dialog->content()->width(), 400);
    EXPECT_EQ(buttonNames(dialog),
        QStringList({u"overwriteCancel"_s, u"overwriteSkip"_s, u"overwriteOk"_s}));
    ASSERT_NE(dialog->findChild<QCheckBox *>(u"overwriteForAll"_s), nullptr);

    // The first question is still open under the same tag and would be found again in place of the
    // second.
    manager().dismissAll();
    (void)ask(false, false);
    dialog = frame(kOverwriteTag);
    EXPECT_EQ(dialog->findChild<QLabel *>(u"identicalFileTip"_s), nullptr);
    EXPECT_EQ(dialog->findChild<QCheckBox *>(u"overwriteForAll"_s), nullptr);
}

TEST_F(OverwriteDialogTest, EachWayOfAnsweringGivesItsDecision)
{
    struct Case {
        const char *name;
        std::function<void(CustomAlertDialog *)> act;
        bool tick;
        std::optional<bool> decision;
    };
    // Enter answers like OK and Escape like Cancel. Closing from outside gives no decision, the
    // same as Skip, yet still finishes the future, so nobody is left waiting.
    const Case cases[] = {
        {"OK", [](CustomAlertDialog *d) { press(d, u"overwriteOk"_s); }, false, true},
        {"Skip for all", [](CustomAlertDialog *d) { press(d, u"overwriteSkip"_s); }, true,
            std::nullopt},
        {"Cancel", [](CustomAlertDialog *d) { press(d, u"overwriteCancel"_s); }, false, false},
        {"Enter", [](CustomAlertDialog *d) { QTest::keyClick(d, Qt::Key_Return); }, true, true},
        {"Escape", [](CustomAlertDialog *d) { QTest::keyClick(d, Qt::Key_Escape); }, false, false},
        {"dismissed", [this](CustomAlertDialog *) { manager().dismissAll(); }, false, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QFuture<FileConfirmAnswer> answer = ask();
        CustomAlertDialog *dialog = frame(kOverwriteTag);
        ASSERT_NE(dialog, nullptr);
        if (c.tick)
            dialog->findChild<QCheckBox *>(u"overwriteForAll"_s)->setChecked(true);
        c.act(dialog);
        const std::optional<FileConfirmAnswer> answered = answerOf(answer);
        ASSERT_TRUE(answered.has_value());
        EXPECT_EQ(answered->decision, c.decision);
        // The tick is passed on with Skip and with Enter alike; it does not depend on the kind of
        // answer.
        EXPECT_EQ(answered->forAll, c.tick);
        EXPECT_EQ(frame(kOverwriteTag), nullptr);
    }
}

TEST_F(OverwriteDialogTest, LooksRightInBothThemes)
{
    for (const Theme *theme : {&MyTheme::lightTheme(), &MyTheme::darkTheme()}) {
        const QString name = theme->dark ? u"dark"_s : u"light"_s;
        SCOPED_TRACE(name.toStdString());
        MyTheme::apply(*theme);
        // A plain widget does not paint its own background, so without this the grab would lack
        // the theme's colour behind the dialog.
        window()->setAutoFillBackground(true);
        (void)showOverwriteDialog(manager(),
            {u"Overwrite"_s,
                u"/home/peer/Documents/Finance/2026/quarterly reports/quarterly report of the "
                u"northern region (final, approved by the board).xlsx"_s,
                true, true});
        CustomAlertDialog *dialog = frame(kOverwriteTag);
        ASSERT_NE(dialog, nullptr);
        // Layout and resizing are carried out by events. They must run before the grab and before
        // the heights below are read.
        QCoreApplication::processEvents();
        const QImage shot = window()->grab().toImage();
        if (qEnvironmentVariableIsSet("VELTHAR_SCREENSHOT_DIR")) {
            const QDir dir(qEnvironmentVariable("VELTHAR_SCREENSHOT_DIR"));
            ASSERT_TRUE(shot.save(dir.filePath(u"overwrite-%1.png"_s.arg(name))));
        }
        auto *icon = dialog->findChild<QLabel *>(u"overwriteWarning"_s);
        ASSERT_NE(icon, nullptr);
        const QImage sign = icon->grab().toImage();
        // The sample point lies on the middle line, three tenths of the way down. Multiplying
        // before dividing keeps the whole-number result close: a height of 40 gives row 12.
        const QColor centre = sign.pixelColor(sign.width() / 2, sign.height() * 3 / 10);
        EXPECT_GT(centre.red(), 200) << "the warning sign is red";
        EXPECT_GE(dialog->content()->height(), 100);
        auto *path = dialog->findChild<QLabel *>(u"overwritePath"_s);
        // The long path wraps, and heightForWidth tells how tall the label must be at its present
        // width to hold all the lines. A lower label would cut the last ones off.
        EXPECT_GE(path->height(), path->heightForWidth(path->width())) << "the whole path shows";
        manager().dismissAll();
    }
    MyTheme::apply(MyTheme::lightTheme());
}
