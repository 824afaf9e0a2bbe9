// How a message box fits its content in the overlay: a short one is as wide as its title and
// text on one line (at least the minimum), without a scroll bar; a long text wraps at the
// content's maximum width; only content taller than the overlay allows scrolls.

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include "DialogTest.h"
#include "ui/dialogs/MsgBox.h"
#include "ui/dialogs/MsgBoxRules.h"
#include "ui/theme/MyTheme.h"

using namespace Qt::StringLiterals;

namespace {

struct FitCase {
    const char *name;
    QString text;
    bool wraps;
    bool scrolls;
};

void PrintTo(const FitCase &c, std::ostream *os)
{
    *os << c.name;
}

class DialogFit : public DialogTest, public ::testing::WithParamInterface<FitCase>
{
protected:
    CustomAlertDialog *showBox(const QString &text)
    {
        MsgBoxRequest box;
        box.sessionId = u"4c0a5f4e-2b6d-4d7e-9f00-1a2b3c4d5e6f"_s;
        box.type = u"error"_s;
        box.title = u"Password Error"_s;
        box.text = text;
        box.hasCancel = true;
        msgBox(manager(), box);
        // Let the overlay place the dialog and the scroll area settle, as the event loop would.
        for (int round = 0; round < 3; ++round)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return frame(msgBoxTag(box));
    }
};

int lineCount(const QLabel &label)
{
    return label.height() / QFontMetrics(label.font()).lineSpacing();
}

QString words(int count)
{
    QStringList list;
    for (int word = 0; word < count; ++word)
        list.append(u"password"_s);
    return list.join(u' ');
}

} // namespace

TEST_P(DialogFit, MessageBoxFitsItsContent)
{
    const FitCase &c = GetParam();
    CustomAlertDialog *dialog = showBox(c.text);
    ASSERT_NE(dialog, nullptr);
    auto *title = dialog->findChild<QLabel *>(u"msgBoxTitle"_s);
    auto *text = dialog->findChild<QLabel *>(u"dialogContent"_s);
    auto *scroll = dialog->findChild<QScrollArea *>();
    ASSERT_TRUE(title && text && scroll);

    const QMargins padding = MyTheme::dialogContentPadding(true);
    const int widest
        = CustomAlertDialog::kDefaultContentMaxWidth + padding.left() + padding.right();
    EXPECT_GE(dialog->width(), CustomAlertDialog::kMinimumWidth);
    EXPECT_LE(dialog->width(), widest);
    EXPECT_GE(title->width(), QFontMetrics(title->font()).horizontalAdvance(title->text()))
        << "the title has room on one line";
    EXPECT_EQ(lineCount(*title), 1) << "a short title never wraps";
    EXPECT_LE(dialog->height(), overlay()->height());
    EXPECT_EQ(scroll->verticalScrollBar()->isVisible(), c.scrolls);
    if (c.wraps) {
        EXPECT_EQ(dialog->width(), widest) << "a long text uses the whole content width";
        EXPECT_GT(lineCount(*text), 1);
    } else {
        EXPECT_EQ(lineCount(*text), 1);
        EXPECT_GE(text->width(), QFontMetrics(text->font()).horizontalAdvance(text->text()));
    }
}

INSTANTIATE_TEST_SUITE_P(MsgBox, DialogFit,
    ::testing::Values(FitCase {"short_text", u"Wrong Password"_s, false, false},
        FitCase {"long_text_wraps", words(40), true, false},
        FitCase {"text_taller_than_the_overlay_scrolls", words(900), true, true}),
    [](const ::testing::TestParamInfo<FitCase> &row) { return std::string(row.param.name); });
