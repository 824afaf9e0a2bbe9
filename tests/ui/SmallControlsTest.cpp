// The small desktop controls: the column divider's drag, the list's type-to-search keys and the
// hover button.

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QListWidget>
#include <QTest>

#include "FakeClock.h"
#include "ui/widgets/DraggableDivider.h"
#include "ui/widgets/HoverMenuButton.h"
#include "ui/widgets/ListSearchActionListener.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Drives three small widgets with synthetic input and records what their callbacks receive. Mouse
// and hover events that must carry exact positions or button states are built by hand and sent
// straight to the widget, so the real pointer plays no part. The search test also uses a fake
// clock to let the typed text expire.
TEST(SmallControls, ADividerReportsTheDragEvenBeyondItsEdges)
{
    QWidget window;
    window.resize(300, 200);
    QList<double> moves;
    auto *divider
        = new DraggableDivider([&moves](double dx) { moves.append(dx); }, {4, 0, 4, 0}, &window);
    divider->setGeometry(100, 0, 9, 200);
    window.show();

    QTest::mouseMove(divider, QPoint(4, 50));
    EXPECT_TRUE(moves.isEmpty()) << "moving without a pressed button does nothing";
    QTest::mousePress(divider, Qt::LeftButton, {}, QPoint(4, 50));
    // The event names no button as its cause but the left one as held, which is what makes it a
    // drag.
    QMouseEvent right(QEvent::MouseMove, QPointF(24, 50), divider->mapToGlobal(QPointF(24, 50)),
        Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(divider, &right);
    QMouseEvent outside(QEvent::MouseMove, QPointF(-56, 60), divider->mapToGlobal(QPointF(-56, 60)),
        Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(divider, &outside);
    QTest::mouseRelease(divider, Qt::LeftButton, {}, QPoint(-56, 60));
    // Each report is the distance from the previous position, not from the press: 24 - 4 = 20,
    // then -56 - 24 = -80.
    EXPECT_EQ(moves, (QList<double> {20, -80}));
    EXPECT_EQ(divider->cursor().shape(), Qt::SizeHorCursor);
}

TEST(SmallControls, AListSearchesForTypedKeysAndIgnoresControlKeys)
{
    FakeClock clock;
    QListWidget list;
    QStringList asked;
    new ListSearchActionListener(
        &list, clock, [&asked](const QString &text) { asked.append(u"next "_s + text); },
        [&asked](const QString &text) { asked.append(u"search "_s + text); });
    list.show();
    QTest::keyClick(&list, Qt::Key_A);
    QTest::keyClick(&list, Qt::Key_Tab);
    QTest::keyClick(&list, Qt::Key_Escape);
    QTest::keyClick(&list, Qt::Key_A);
    QTest::keyClick(&list, Qt::Key_B, Qt::ShiftModifier);
    // Just over 1.5 s without a key makes the list forget the typed text, so the next letter
    // starts a new search.
    clock.advance(1501ms);
    QTest::keyClick(&list, Qt::Key_C);
    // The second A repeats the search text and asks for the next match without making it "aa", so
    // B then extends it to "ab". Tab and Escape between the two neither ask anything nor reset the
    // text.
    EXPECT_EQ(asked, (QStringList {u"search a"_s, u"next a"_s, u"search ab"_s, u"search c"_s}));
}

TEST(SmallControls, AHoverButtonKnowsThePointerAndRunsItsAction)
{
    int pressed = 0;
    HoverMenuButton button(
        QIcon(), u"Refresh"_s, Qt::transparent, Qt::lightGray, [&pressed] { ++pressed; });
    button.show();
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), button.mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.isHovered());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
    EXPECT_FALSE(button.isHovered());
    button.click();
    EXPECT_EQ(pressed, 1);
}
