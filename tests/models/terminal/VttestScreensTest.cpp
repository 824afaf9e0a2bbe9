// The real check: vttest, run on a local pseudo-terminal, drives the emulator directly. The
// first screens of its cursor-movement test and of its screen-feature test must show, cell by
// cell, what they ask for. Skipped where vttest is not installed (scripts/install-deps.sh
// installs it).

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include "PtyProgram.h"
#include "models/terminal/QuorvaneTerminal.h"

using namespace Qt::StringLiterals;

namespace {

const QString kVttest = u"/usr/bin/vttest"_s;

/// The screen, one character per cell (a blank as a space, the right half of a wide
/// character as nothing).
QStringList screenCells(const QuorvaneTerminal &terminal)
{
    QStringList rows;
    TerminalLine line;
    const int first = terminal.lineCount() - terminal.viewHeight();
    for (int row = 0; row < terminal.viewHeight(); ++row) {
        terminal.readLine(first + row, line);
        QString text;
        for (int column = 0; column < terminal.viewWidth(); ++column) {
            const QString cell = line.cellText(column);
            if (column < int(line.cells.size()) && line.cells[std::size_t(column)].width == 0)
                continue;
            text += cell.isEmpty() ? u" "_s : cell;
        }
        rows.append(text);
    }
    return rows;
}

bool screenContains(const QuorvaneTerminal &terminal, const QString &text)
{
    return screenCells(terminal).join(u'\n').contains(text);
}

/// A blank screen of 80 × 24 cells.
QStringList blankScreen()
{
    return QStringList(24, QString(80, u' '));
}

void put(QStringList &screen, int row, int column, const QString &text)
{
    screen[row].replace(column, text.size(), text);
}

/// Cursor movements, first screen: an unbroken border of '*' and inside it one of '+' along
/// the edge, and exactly in the middle the text in a frame of 'E' with one free position
/// around it.
QStringList cursorMovementScreen()
{
    const QStringList text {
        u"The screen should be cleared,  and have an unbroken bor-"_s,
        u"der of *'s and +'s around the edge,   and exactly in the"_s,
        u"middle  there should be a frame of E's around this  text"_s,
        u"with  one (1) free position around it.    Push <RETURN>"_s,
    };
    QStringList screen = blankScreen();
    for (int row = 0; row < 24; ++row) {
        const bool outerEdge = row == 0 || row == 23;
        const bool innerEdge = row == 1 || row == 22;
        for (int column = 0; column < 80; ++column) {
            const bool outer = outerEdge || column == 0 || column == 79;
            const bool inner = !outer && (innerEdge || column == 1 || column == 78);
            if (outer || inner)
                screen[row][column] = outer ? u'*' : u'+';
        }
    }
    // The frame: the text, one free position on each side, the E's around that.
    qsizetype width = 0;
    for (const QString &line : text)
        width = std::max(width, line.size());
    const int frameWidth = int(width) + 4;
    const int frameHeight = int(text.size()) + 4;
    const int top = (24 - frameHeight) / 2;
    const int left = (80 - frameWidth) / 2;
    for (int row = top; row < top + frameHeight; ++row) {
        for (int column = left; column < left + frameWidth; ++column) {
            const bool edge = row == top || row == top + frameHeight - 1 || column == left
                || column == left + frameWidth - 1;
            screen[row][column] = edge ? u'E' : u' ';
        }
    }
    for (int line = 0; line < text.size(); ++line)
        put(screen, top + 2 + line, left + 2, text[line]);
    return screen;
}

/// Screen features, first screen: three identical lines of '*' filling the top of the screen
/// without an empty line between them (autowrap), then the explanation.
QStringList screenFeaturesScreen()
{
    QStringList screen = blankScreen();
    for (int row = 0; row < 3; ++row)
        screen[row] = QString(80, u'*');
    put(screen, 4, 0, u"This should be three identical lines of *'s completely filling"_s);
    put(screen, 5, 0, u"the top of the screen without any empty lines between."_s);
    put(screen, 6, 0, u"(Test of WRAP AROUND mode setting.)"_s);
    put(screen, 7, 0, u"Push <RETURN>"_s);
    return screen;
}

/// Starts vttest on the emulator and chooses a test from its menu.
void chooseTest(PtyProgram &vttest, const QuorvaneTerminal &terminal, const QByteArray &choice)
{
    ASSERT_TRUE(vttest.running());
    ASSERT_TRUE(vttest.pumpUntil([&] {
        return screenContains(terminal, u"Enter choice number (0 - 12):"_s);
    })) << "vttest shows its menu once its query is answered";
    vttest.send(choice + '\r');
}

QString screenDifference(const QStringList &shown, const QStringList &expected)
{
    QString out;
    for (int row = 0; row < std::max(shown.size(), expected.size()); ++row) {
        const QString a = shown.value(row);
        const QString b = expected.value(row);
        if (a != b)
            out += u"row %1\n  shown:    |%2|\n  expected: |%3|\n"_s.arg(row + 1).arg(a, b);
    }
    return out;
}

} // namespace

class VttestScreens : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QFile::exists(kVttest))
            GTEST_SKIP() << "vttest is not installed (scripts/install-deps.sh installs it)";
    }

    /// Chooses a test from vttest's menu and waits for its first screen to show `expected`.
    static void expectFirstScreen(const QByteArray &choice, const QStringList &expected)
    {
        QuorvaneTerminal terminal;
        PtyProgram vttest(terminal, kVttest, {});
        chooseTest(vttest, terminal, choice);
        vttest.pumpUntil([&] { return screenCells(terminal) == expected; });
        EXPECT_EQ(screenCells(terminal), expected)
            << qPrintable(screenDifference(screenCells(terminal), expected));
    }
};

TEST_F(VttestScreens, CursorMovementsFirstScreen)
{
    expectFirstScreen("1", cursorMovementScreen());
}

TEST_F(VttestScreens, ScreenFeaturesFirstScreen)
{
    expectFirstScreen("2", screenFeaturesScreen());
}
