// The terminal view between the mouse and the emulator: which presses, drags, releases and wheel
// steps each tracking mode reports (and what then selects locally instead), the selection
// anchored to the pressed text while the view auto-scrolls and output scrolls lines off, the
// alternate screen ending a selection drag; and the page's padding that keeps rows whole.

#include "ui/terminal/TerminalView.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include "FakeClock.h"
#include "QtPrinting.h"
#include "models/terminal/QuorvaneTerminal.h"
#include "models/terminal/TerminalSelection.h"
#include "ui/terminal/TerminalPage.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class TerminalViewTest : public ::testing::Test
{
protected:
    TerminalViewTest()
        : view(terminal, selection, clock)
    {
        terminal.setOutputHandler([this](const QString &text) { sent.append(text); });
        view.setPadding({5, 2, 5, 2});
        view.resize(5 + 40 * view.cellWidth() + 5, 2 + 10 * view.cellHeight() + 2);
        view.show(); // a hidden widget hears of its size only when shown
        EXPECT_EQ(terminal.viewWidth(), 40);
        EXPECT_EQ(terminal.viewHeight(), 10);
    }

    /// The middle of a cell, in view coordinates.
    QPoint at(int column, int row) const
    {
        return {5 + column * view.cellWidth() + view.cellWidth() / 4,
            2 + row * view.cellHeight() + view.cellHeight() / 2};
    }
    void mouse(QEvent::Type type, QPoint position, Qt::MouseButton button, Qt::MouseButtons held,
        Qt::KeyboardModifiers modifiers = {})
    {
        QMouseEvent event(type, position, view.mapToGlobal(position), button, held, modifiers);
        QCoreApplication::sendEvent(&view, &event);
    }
    void press(QPoint p, Qt::KeyboardModifiers m = {})
    {
        mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, m);
    }
    void drag(QPoint p, Qt::KeyboardModifiers m = {})
    {
        mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, m);
    }
    void hover(QPoint p) { mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }
    void release(QPoint p, Qt::KeyboardModifiers m = {})
    {
        mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, m);
    }
    void wheel(int steps)
    {
        const QPoint p = at(2, 3);
        QWheelEvent event(p, view.mapToGlobal(p), {}, {0, 120 * steps}, Qt::NoButton, {},
            Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&view, &event);
    }
    QString selectedText() const
    {
        return selection.isEmpty() ? QString() : terminal.textInRange(*selection.range());
    }

    FakeClock clock;
    QuorvaneTerminal terminal;
    TerminalSelection selection;
    TerminalView view;
    QStringList sent;
};

} // namespace

TEST_F(TerminalViewTest, EachTrackingModeReportsItsOwnMouseEvents)
{
    const struct {
        const char *mode;
        QStringList reports;
        bool selects;
        QStringList wheel;
    } rows[] = {
        {"", {}, true, {}},
        {"\x1b[?9h", {u"\x1b[<0;2;1M"_s}, true, {}},
        {"\x1b[?1000h", {u"\x1b[<0;2;1M"_s, u"\x1b[<0;6;3m"_s}, true, {u"\x1b[<65;3;4M"_s}},
        // Ctrl from the first move on: the motion and the release carry it.
        {"\x1b[?1002h",
            {u"\x1b[<0;2;1M"_s, u"\x1b[<48;4;2M"_s, u"\x1b[<48;4;2M"_s, u"\x1b[<48;6;3M"_s,
                u"\x1b[<16;6;3m"_s},
            false, {u"\x1b[<65;3;4M"_s}},
        {"\x1b[?1003h",
            {u"\x1b[<0;2;1M"_s, u"\x1b[<48;4;2M"_s, u"\x1b[<48;4;2M"_s, u"\x1b[<48;6;3M"_s,
                u"\x1b[<16;6;3m"_s},
            false, {u"\x1b[<65;3;4M"_s}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.mode);
        terminal.write(QByteArray("\x1b[?9l\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006h") + row.mode
            + "hello world\r\nsecond line\r\nthird line");
        selection.clear();
        sent.clear();
        hover(at(8, 8)); // moves without a button are never reported here
        press(at(1, 0));
        drag(at(3, 1), Qt::ControlModifier);
        drag(at(3, 1), Qt::ControlModifier); // a report for every move, also in the same cell
        drag(at(5, 2), Qt::ControlModifier);
        release(at(5, 2), Qt::ControlModifier);
        EXPECT_EQ(sent, row.reports);
        EXPECT_EQ(!selection.isEmpty(), row.selects);
        if (row.selects) {
            EXPECT_EQ(selectedText(), u"ello world\nsecond line\nthird"_s);
        }
        sent.clear();
        wheel(-1);
        EXPECT_EQ(sent, row.wheel);
    }
}

TEST_F(TerminalViewTest, AModeSwitchDuringADragStopsItsReportsWithoutARelease)
{
    terminal.write("\x1b[?1002h\x1b[?1015h"_ba);
    press(at(0, 0), Qt::ShiftModifier);
    terminal.write("\x1b[?1002l"_ba);
    drag(at(2, 2));
    release(at(2, 2));
    EXPECT_EQ(sent, QStringList {u"\x1b[36;1;1M"_s});
    EXPECT_TRUE(selection.isEmpty());
}

TEST_F(TerminalViewTest, AnUnreportedWheelScrollsTheScrollbackAndNeverTheAlternateScreen)
{
    for (int line = 0; line < 30; ++line)
        terminal.write(QByteArray::number(line) + "\r\n");
    wheel(1);
    EXPECT_EQ(terminal.scrollOffset(), 3);
    EXPECT_TRUE(sent.isEmpty());
    wheel(-1);
    EXPECT_EQ(terminal.scrollOffset(), 0);
    terminal.write("\x1b[?1049h"_ba);
    wheel(1);
    EXPECT_EQ(terminal.scrollOffset(), 0);
}

TEST_F(TerminalViewTest, ASelectionStaysOnThePressedTextWhileTheViewAutoScrolls)
{
    for (int line = 0; line < 40; ++line)
        terminal.write(u"line %1\r\n"_s.arg(line, 2, 10, QChar(u'0')));
    terminal.scrollBy(5); // the screen shows lines 26 to 35
    press(at(0, 0));
    drag(at(3, 12)); // below the bottom edge: one line at once
    EXPECT_EQ(view.autoScrollDirection(), 1);
    EXPECT_EQ(terminal.scrollOffset(), 4);
    clock.advance(50ms);
    EXPECT_EQ(terminal.scrollOffset(), 3);
    EXPECT_TRUE(selectedText().startsWith(u"line 26\n"_s)) << selectedText().toStdString();

    // New output scrolls lines off the top: the anchor follows its text.
    terminal.write("more\r\n"_ba);
    clock.advance(50ms);
    EXPECT_TRUE(selectedText().startsWith(u"line 26\n"_s));

    clock.advance(500ms); // the end of the scrollback: the timer stops there
    EXPECT_EQ(terminal.scrollOffset(), 0);
    EXPECT_EQ(clock.pendingTimers(), 0);
    drag(at(3, 5)); // back inside: no more scrolling
    EXPECT_EQ(view.autoScrollDirection(), 0);
    release(at(3, 5));
    EXPECT_TRUE(selectedText().startsWith(u"line 26\n"_s));
    EXPECT_TRUE(selectedText().endsWith(u"\nlin"_s)) << selectedText().toStdString();
}

TEST_F(TerminalViewTest, TheAlternateScreenEndsASelectionDrag)
{
    terminal.write("one\r\ntwo\r\nthree"_ba);
    press(at(0, 0));
    drag(at(2, 1));
    EXPECT_EQ(selectedText(), u"one\ntw"_s);
    terminal.write("\x1b[?1049hfull screen"_ba);
    EXPECT_TRUE(selection.isEmpty()) << "its places are in the screen that went";
    drag(at(3, 2));
    drag(at(3, 12));
    EXPECT_TRUE(selection.isEmpty()) << "the drag ended with the screen it began on";
    EXPECT_EQ(view.autoScrollDirection(), 0);
}

TEST(TerminalPagePadding, KeepsTheRowsWhole)
{
    const struct {
        double height;
        std::optional<double> cellHeight;
        QMarginsF padding;
    } rows[] = {
        {400, 17, {5, 4.5, 5, 4.5}},
        {400, 16, {5, 0, 5, 0}},
        {400, std::nullopt, {5, 2, 5, 2}},
        {10, 17, {5, 2, 5, 2}}, // no whole row
        {0, 17, {5, 2, 5, 2}},
        {std::numeric_limits<double>::infinity(), 17, {5, 2, 5, 2}},
        {400, 0, {5, 2, 5, 2}},
        {400, std::numeric_limits<double>::quiet_NaN(), {5, 2, 5, 2}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.height);
        EXPECT_EQ(TerminalPage::calculatePadding(row.height, row.cellHeight), row.padding);
    }
}

TEST(TerminalPageTabKeys, NameThePeerBeforeTheLastUnderscore)
{
    EXPECT_EQ(TerminalPage::tabKeyOf(u"a_b"_s, 1), u"a_b_1"_s);
    EXPECT_EQ(TerminalPage::peerOfTabKey(u"a_b_1"_s), u"a_b"_s);
    EXPECT_EQ(TerminalPage::peerOfTabKey(u"_1"_s), std::nullopt);
    EXPECT_EQ(TerminalPage::peerOfTabKey(u"abc_x"_s), std::nullopt);
    EXPECT_EQ(TerminalPage::peerOfTabKey(u"abc"_s), std::nullopt);
}
