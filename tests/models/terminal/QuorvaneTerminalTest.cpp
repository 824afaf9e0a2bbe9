// The emulator: the screen and the 10,000-line scrollback, the scrollback-only erase, the
// alternate screen, resizing, damage, wide characters, answers to queries, and the mode flags
// the view reads.

#include "models/terminal/QuorvaneTerminal.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

/// "1\r\n2\r\n…" up to `count`, the last line without its line end.
QString numberedLines(int count, int first = 1)
{
    QStringList lines;
    for (int i = first; i < first + count; ++i)
        lines.append(QString::number(i));
    // Without a last line end the cursor stays on the last number, so 24 lines fill a 24-row
    // screen and scroll nothing off.
    return lines.join("\r\n"_L1);
}

// Lines are indexed through the scrollback and the screen as one list, so the screen begins
// viewHeight() lines before the end.
QStringList screenText(const QuorvaneTerminal &terminal)
{
    QStringList rows;
    const int first = terminal.lineCount() - terminal.viewHeight();
    for (int row = 0; row < terminal.viewHeight(); ++row)
        rows.append(terminal.lineText(first + row));
    return rows;
}

} // namespace

TEST(QuorvaneTerminal, StartsAt80By24AndShowsWhatIsWritten)
{
    QuorvaneTerminal terminal;
    EXPECT_EQ(terminal.viewWidth(), 80);
    EXPECT_EQ(terminal.viewHeight(), 24);
    EXPECT_EQ(terminal.lineCount(), 24);
    terminal.write(u"hello\r\n\x1b[31mworld"_s);
    EXPECT_EQ(terminal.lineText(0), u"hello"_s);
    EXPECT_EQ(terminal.lineText(1), u"world"_s);
    EXPECT_EQ(terminal.cursorRow(), 1);
    EXPECT_EQ(terminal.cursorColumn(), 5);
    TerminalLine line;
    terminal.readLine(1, line);
    // SGR 31 selects palette entry 1, and the sequence itself takes up no cells.
    EXPECT_EQ(line.cells[0].foreground, (TerminalColor {TerminalColor::Kind::indexed, 1}));
}

TEST(QuorvaneTerminal, KeepsTheLinesThatScrollOffUpTo10000)
{
    QuorvaneTerminal terminal;
    terminal.write(numberedLines(30));
    // 30 lines on 24 rows push 6 into the scrollback. None has been discarded yet, so the first
    // line number is still 0.
    EXPECT_EQ(terminal.scrollbackSize(), 6);
    EXPECT_EQ(terminal.lineCount(), 30);
    EXPECT_EQ(terminal.lineText(0), u"1"_s);
    EXPECT_EQ(terminal.lineText(29), u"30"_s);
    EXPECT_EQ(terminal.firstLineNumber(), 0);

    // That makes 10,130 lines. With 24 on the screen, 10,106 belong above it, and the limit
    // discards 106 of them: index 0 now holds "107", and firstLineNumber() counts the discarded
    // lines.
    terminal.write("\r\n"_L1 + numberedLines(10'100, 31));
    EXPECT_EQ(terminal.scrollbackSize(), 10'000);
    EXPECT_EQ(terminal.lineText(0), u"107"_s) << "the oldest lines went";
    EXPECT_EQ(terminal.firstLineNumber(), 106);
    EXPECT_EQ(terminal.lineText(terminal.lineCount() - 1), u"10130"_s);
}

TEST(QuorvaneTerminal, Csi3JErasesOnlyTheScrollback)
{
    QuorvaneTerminal terminal;
    terminal.write(numberedLines(54)); // 30 lines above the 24-row screen
    ASSERT_EQ(terminal.scrollbackSize(), 30);
    const QStringList screen = screenText(terminal);
    const int row = terminal.cursorRow();
    const int column = terminal.cursorColumn();

    terminal.write(u"\x1b[3J"_s);
    EXPECT_EQ(terminal.lineCount(), 24);
    EXPECT_EQ(terminal.scrollbackSize(), 0);
    EXPECT_EQ(screenText(terminal), screen);
    EXPECT_EQ(terminal.cursorRow(), row);
    EXPECT_EQ(terminal.cursorColumn(), column);

    // Lines that scroll off after it are kept again; the erase counts from where it stands.
    terminal.write(u"\r\nA\x1b[3J\r\nB"_s);
    // The screen held 31 to 54 with the cursor in its last row. The line end before A pushed 31
    // off, the erase removed it, and the line end before B pushed 32 off.
    EXPECT_EQ(terminal.scrollbackSize(), 1);
    EXPECT_EQ(terminal.lineText(0), u"32"_s);
    terminal.write(u"\x1b[3J"_s); // nothing above the screen: nothing happens
    EXPECT_EQ(terminal.lineCount(), 24);
}

TEST(QuorvaneTerminal, TheAlternateScreenHasNoScrollbackAndRefusesUserScrolling)
{
    QuorvaneTerminal terminal;
    QSignalSpy altChanges(&terminal, &QuorvaneTerminal::altBufferChanged);
    terminal.write(numberedLines(40));
    ASSERT_TRUE(terminal.scrollBy(5));
    EXPECT_EQ(terminal.scrollOffset(), 5);

    terminal.write(u"\x1b[?1049h\x1b[Hfull screen"_s);
    EXPECT_TRUE(terminal.isUsingAltBuffer());
    EXPECT_EQ(altChanges.size(), 1);
    EXPECT_EQ(terminal.lineCount(), 24);
    EXPECT_EQ(terminal.lineText(0), u"full screen"_s);
    EXPECT_EQ(terminal.scrollOffset(), 0);
    EXPECT_FALSE(terminal.scrollBy(3));
    EXPECT_FALSE(terminal.scrollBy(-3));
    EXPECT_EQ(terminal.scrollOffset(), 0);
    // Neither this erase nor the 30 lines after it may reach the main screen's scrollback: on
    // return it still has the 16 lines that 40 lines on 24 rows leave above.
    terminal.write(u"\x1b[3J"_s);
    terminal.write(numberedLines(30)); // scrolls inside the alternate screen only

    terminal.write(u"\x1b[?1049l"_s);
    EXPECT_FALSE(terminal.isUsingAltBuffer());
    EXPECT_EQ(terminal.scrollbackSize(), 16);
    EXPECT_EQ(terminal.lineText(39), u"40"_s);
    EXPECT_TRUE(terminal.scrollBy(3));
}

TEST(QuorvaneTerminal, AViewScrolledBackStaysOnItsText)
{
    QuorvaneTerminal terminal;
    terminal.write(numberedLines(40));
    ASSERT_TRUE(terminal.scrollBy(4));
    terminal.write(u"\r\nmore\r\nmore"_s);
    // Two new lines pushed two more into the scrollback, so the offset grows from 4 to 6 to keep
    // the same text in view.
    EXPECT_EQ(terminal.scrollOffset(), 6);
    // A step that is too large is cut to the 18 lines available, and scrollBy() reports true
    // because the view moved. At the top it can no longer move and reports false.
    EXPECT_TRUE(terminal.scrollBy(1000));
    EXPECT_EQ(terminal.scrollOffset(), terminal.scrollbackSize());
    EXPECT_FALSE(terminal.scrollBy(1)) << "the top of the scrollback";
}

TEST(QuorvaneTerminal, ResizingMovesLinesBetweenScreenAndScrollback)
{
    QuorvaneTerminal terminal;
    QList<QList<int>> layouts;
    terminal.setResizeHandler([&](int columns, int rows, int cellWidth, int cellHeight) {
        layouts.append({columns, rows, cellWidth, cellHeight});
    });
    terminal.write(numberedLines(24));

    terminal.resize(100, 10, 8, 17);
    EXPECT_EQ(terminal.viewWidth(), 100);
    EXPECT_EQ(terminal.viewHeight(), 10);
    // Only 10 of the 24 lines fit, so 14 move up into the scrollback; with 30 rows all of them fit
    // again.
    EXPECT_EQ(terminal.scrollbackSize(), 14);
    EXPECT_EQ(terminal.lineText(terminal.lineCount() - 1), u"24"_s);

    terminal.resize(100, 30, 8, 17);
    EXPECT_EQ(terminal.scrollbackSize(), 0) << "the lines come back onto the taller screen";
    EXPECT_EQ(terminal.lineText(0), u"1"_s);

    terminal.resize(0, 30, 0, 17); // a layout without room: the screen keeps its size
    EXPECT_EQ(terminal.viewWidth(), 100);

    // A single column is laid out as two: a wide character needs both.
    terminal.resize(1, 30, 8, 17);
    EXPECT_EQ(terminal.viewWidth(), 2);
    // The wide character fills both columns, so the a wraps to the next row and leaves the cursor
    // in column 1.
    terminal.write(u"\r\n中a"_s);
    // Turns the cursor's screen row into an index for lineText(), which counts the scrollback too.
    const int cursorLine = terminal.lineCount() - terminal.viewHeight() + terminal.cursorRow();
    EXPECT_EQ(terminal.lineText(cursorLine - 1), u"中"_s);
    EXPECT_EQ(terminal.lineText(cursorLine), u"a"_s);
    EXPECT_EQ(terminal.cursorColumn(), 1);
    // The handler hears of the layout without room as it was given, zeros included, but of the
    // single column as the two that were laid out.
    EXPECT_EQ(layouts,
        (QList<QList<int>> {{100, 10, 8, 17}, {100, 30, 8, 17}, {0, 30, 0, 17}, {2, 30, 8, 17}}));
}

TEST(QuorvaneTerminal, AShorterScreenKeepsACursorAboveItsLastLinesOnIt)
{
    // A full screen with the cursor in the top row: the screen gets shorter, its top lines go
    // into the scrollback, and the cursor stays on the screen with the text written after.
    QuorvaneTerminal terminal;
    // Positions in the sequence count from 1, so 1;3 is row 0, column 2.
    terminal.write(numberedLines(24) + u"\x1b[1;3H"_s);
    terminal.resize(80, 19, 8, 16);
    EXPECT_EQ(terminal.scrollbackSize(), 5);
    EXPECT_EQ(terminal.cursorRow(), 0);
    EXPECT_EQ(terminal.cursorColumn(), 2);

    terminal.write(u"ab"_s);
    EXPECT_EQ(screenText(terminal).front(), u"6 ab"_s);
    EXPECT_EQ(terminal.cursorRow(), 0);
    EXPECT_EQ(terminal.cursorColumn(), 4);
}

TEST(QuorvaneTerminal, AChangeOfHeightMakesTheWholeScreenScrollAgain)
{
    // A scrolling region below the new bottom would have a negative height; the cursor stays.
    QuorvaneTerminal terminal;
    // The region covers rows 20 to 24. Setting it sends the cursor home, so the cursor is placed
    // afterwards, at row 2, column 1 counted from 0.
    terminal.write(numberedLines(3) + u"\x1b[20;24r\x1b[3;2H"_s);
    terminal.resize(80, 10, 8, 16);
    EXPECT_EQ(terminal.cursorRow(), 2);
    EXPECT_EQ(terminal.cursorColumn(), 1);

    // From row 2, seven line feeds reach the bottom row 9 and the other five scroll, which gives 5
    // lines of scrollback. The two reverse line feeds then move the cursor from row 9 to row 7.
    terminal.write(u"\r\n"_s.repeated(12) + u"end\x1bM\x1bM"_s);
    EXPECT_EQ(terminal.scrollbackSize(), 5);
    EXPECT_EQ(terminal.lineText(0), u"1"_s);
    EXPECT_EQ(screenText(terminal).back(), u"end"_s);
    EXPECT_EQ(terminal.cursorRow(), 7);
}

TEST(QuorvaneTerminal, ReportsTheRowsThatChanged)
{
    QuorvaneTerminal terminal;
    QSignalSpy changed(&terminal, &QuorvaneTerminal::contentChanged);
    (void)terminal.takeDamage();

    // Moving the cursor off row 0 damages that row as well, since the cursor has to be erased
    // there.
    terminal.write(u"\x1b[6;1Hsix"_s);
    terminal.write(u"\x1b[6;4H!"_s);
    EXPECT_EQ(changed.size(), 1) << "announced once until taken";
    TerminalDamage damage = terminal.takeDamage();
    EXPECT_FALSE(damage.all);
    EXPECT_EQ(damage.linesScrolledOff, 0);
    QList<int> rows;
    for (int row = 0; row < int(damage.rows.size()); ++row) {
        if (damage.rows[std::size_t(row)])
            rows.append(row);
    }
    EXPECT_EQ(rows, (QList<int> {0, 5})) << "the written row and the cursor's first row";
    // Taking the damage clears it and arms the signal again, so the next write is announced as the
    // second change.
    EXPECT_TRUE(terminal.takeDamage().isEmpty());

    // From the last row each line feed scrolls one line off.
    terminal.write(u"\x1b[24;1H\n\n"_s);
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(terminal.takeDamage().linesScrolledOff, 2);
}

TEST(QuorvaneTerminal, WideCharactersTakeTwoCells)
{
    QuorvaneTerminal terminal;
    terminal.write(u"中😀e\u0301x"_s);
    TerminalLine line;
    terminal.readLine(0, line);
    // The first cell of a wide character has width 2 and the cell after it width 0. The emoji thus
    // starts at cell 2 and the e at cell 4; the accent shares the e's cell, so x is in cell 5 and
    // the cursor in column 6.
    EXPECT_EQ(line.cells[0].width, 2);
    EXPECT_EQ(line.cells[1].width, 0);
    EXPECT_EQ(line.cells[2].character, U'😀');
    EXPECT_EQ(line.cells[4].character, U'e');
    EXPECT_EQ(line.cellText(4), u"e\u0301"_s);
    EXPECT_EQ(terminal.lineText(0), u"中😀e\u0301x"_s);
    EXPECT_EQ(terminal.cursorColumn(), 6);

    // The same in the scrollback, and back on the screen after a resize.
    terminal.write(u"\r\n"_s + numberedLines(24));
    // The wide line plus 24 numbered ones make 25, one more than the screen holds; the 25th row
    // brings it back.
    ASSERT_EQ(terminal.scrollbackSize(), 1);
    EXPECT_EQ(terminal.lineText(0), u"中😀e\u0301x"_s);
    terminal.resize(80, 25, 8, 16);
    EXPECT_EQ(terminal.scrollbackSize(), 0);
    EXPECT_EQ(terminal.lineText(0), u"中😀e\u0301x"_s);
}

TEST(QuorvaneTerminal, ACharacterSplitAcrossWritesStaysWhole)
{
    QuorvaneTerminal terminal;
    // Three bytes in UTF-8, written one at a time, so the decoder has to carry an unfinished
    // character from one write to the next.
    const QByteArray bytes = u"中"_s.toUtf8();
    for (const char byte : bytes)
        terminal.write(QByteArrayView(&byte, 1));
    EXPECT_EQ(terminal.lineText(0), u"中"_s);
}

TEST(QuorvaneTerminal, SelectsTextOverSeveralLines)
{
    QuorvaneTerminal terminal;
    terminal.write(u"first line   \r\nsecond\r\nthird line"_s);
    const qint64 top = terminal.firstLineNumber();
    // Positions use absolute line numbers, not indexes, and the end column is exclusive: column 6
    // starts at "line" and column 5 ends after "third". Trailing blanks are dropped from the first
    // line.
    EXPECT_EQ(terminal.textInRange({{top, 6}, {top + 2, 5}}), u"line\nsecond\nthird"_s);
    EXPECT_EQ(terminal.textInRange({{top, 6}, {top, 6}}), QString());
}

TEST(QuorvaneTerminal, AnswersQueriesAndSendsInputThroughItsOutput)
{
    QuorvaneTerminal terminal;
    QStringList sent;
    terminal.setOutputHandler([&](const QString &text) { sent.append(text); });
    terminal.write(u"\x1b[c\x1b[5;3H\x1b[6n"_s);
    terminal.textInput(u"ls\r"_s);
    terminal.keyInput(Qt::Key_Up, Qt::NoModifier, {});
    terminal.write(u"\x1b[?1h"_s); // application cursor keys
    terminal.keyInput(Qt::Key_Up, Qt::NoModifier, {});
    terminal.keyInput(Qt::Key_C, Qt::ControlModifier, u"\x03"_s);
    // The position report counts from 1, so it repeats the 5;3 just set. Up changes from a CSI to
    // an SS3 sequence once application cursor keys are on, and Ctrl+C goes out as its control
    // character.
    EXPECT_EQ(sent,
        (QStringList {
            u"\x1b[?1;2c"_s, u"\x1b[5;3R"_s, u"ls\r"_s, u"\x1b[A"_s, u"\x1bOA"_s, u"\x03"_s}));
}

TEST(QuorvaneTerminal, BracketsPastesWhileTheProgramAsks)
{
    QuorvaneTerminal terminal;
    QStringList sent;
    QSignalSpy modesChanged(&terminal, &QuorvaneTerminal::modesChanged);
    terminal.setOutputHandler([&](const QString &text) { sent.append(text); });
    terminal.paste(u"a"_s);
    terminal.write(u"\x1b[?2004h"_s);
    EXPECT_TRUE(terminal.bracketedPasteMode());
    EXPECT_EQ(modesChanged.size(), 1);
    terminal.paste(u"b"_s);
    // The text pasted before the mode was set goes out bare; the later one is wrapped in the start
    // and end markers.
    EXPECT_EQ(sent, (QStringList {u"a"_s, u"\x1b[200~b\x1b[201~"_s}));
}

TEST(QuorvaneTerminal, APrivateModeListTakesEffectWhole)
{
    // libvterm alone would apply only the first mode of the list.
    QuorvaneTerminal terminal;
    // The mode being checked stands second in both lists: 1049 when setting, 25 when resetting.
    terminal.write(u"\x1b[?25;1049h"_s);
    EXPECT_TRUE(terminal.isUsingAltBuffer());
    terminal.write(u"\x1b[?1049;25l"_s);
    EXPECT_FALSE(terminal.isUsingAltBuffer());
    EXPECT_FALSE(terminal.cursorVisible());
}

TEST(QuorvaneTerminal, AWriteFromAHandlerFollowsTheWriteThatCalledIt)
{
    QuorvaneTerminal terminal;
    // The answer arrives while the outer write is still being parsed. The nested write has to wait
    // until b is through, or the line would read "a<answered>b".
    terminal.setOutputHandler([&](const QString &answer) {
        if (answer.startsWith("\x1b["_L1))
            terminal.write(u"<answered>"_s);
    });
    terminal.write(u"a\x1b[cb"_s);
    EXPECT_EQ(terminal.lineText(0), u"ab<answered>"_s);
}

TEST(QuorvaneTerminal, FollowsScreenReverseVideo)
{
    QuorvaneTerminal terminal;
    terminal.write(u"\x1b[?5h"_s);
    EXPECT_TRUE(terminal.isScreenReversed());
    // Reversing swaps the colours of every cell, so the damage covers the whole screen although no
    // text changed.
    EXPECT_TRUE(terminal.takeDamage().all);
    terminal.write(u"\x1b[?5l"_s);
    EXPECT_FALSE(terminal.isScreenReversed());
}

TEST(QuorvaneTerminal, ASequenceWithTooManyParametersShowsNothing)
{
    QuorvaneTerminal terminal;
    // That is 42 parameters. The sequence is dropped as a whole: neither the bold of its first
    // parameter nor the red of its last applies, and none of it leaks into the text.
    terminal.write(u"\x1b[1;"_s + QString(40, u';') + u"31mabc"_s);
    EXPECT_EQ(terminal.lineText(0), u"abc"_s);
    TerminalLine line;
    terminal.readLine(0, line);
    EXPECT_EQ(line.cells[0].foreground.kind, TerminalColor::Kind::defaultForeground);
    EXPECT_EQ(line.cells[0].flags & TerminalCell::bold, 0);
}

TEST(QuorvaneTerminal, RepeatsTheLastCharacter)
{
    QuorvaneTerminal terminal;
    // The first repeat has no character to repeat, and the lone mark gives the second none either.
    // The x and three repeats fill 4 cells; the dash and its 200 repeats are cut at column 80,
    // which leaves 76.
    terminal.write(u"\x1b[3b\u0301\x1b[2bx\x1b[3b-\x1b[200b"_s);
    // The lone mark is not shown; a repeat stops at the end of the line.
    EXPECT_EQ(terminal.lineText(0), u"xxxx"_s + QString(76, u'-'));
}

TEST(QuorvaneTerminal, ApcTextIsNotShown)
{
    QuorvaneTerminal terminal;
    // The APC string runs up to its terminator, ESC and a backslash, and the b after it is
    // ordinary text again.
    terminal.write(u"a\x1b_Gi=1;AAAA\x1b\\b"_s);
    EXPECT_EQ(terminal.lineText(0), u"ab"_s);
}
