// QuorvaneTerminal: reading the active buffer (the scrollback and the screen, or the alternate
// screen) by line.

#include <algorithm>

#include <QStringList>

#include "QuorvaneTerminal.h"
#include "models/terminal/QuorvaneTerminalEmulator.h"

int QuorvaneTerminal::scrollbackSize() const
{
    return m_emulator->scrollback.size();
}

int QuorvaneTerminal::lineCount() const
{
    return m_altScreen ? m_rows : scrollbackSize() + m_rows;
}

qint64 QuorvaneTerminal::firstLineNumber() const
{
    // Lines dropped from the scrollback still count: after 50 drops the oldest kept line is number
    // 50.
    return m_altScreen ? 0 : m_emulator->scrollback.dropped();
}

void QuorvaneTerminal::readLine(int index, TerminalLine &into) const
{
    into.clear();
    if (index < 0 || index >= lineCount())
        return;
    // Saved lines come first: with 100 of them, index 99 is the newest saved line and index 103 is
    // screen row 3.
    const int saved = m_altScreen ? 0 : scrollbackSize();
    if (index < saved)
        m_emulator->scrollback.line(index).expand(into);
    else
        readScreenRow(m_emulator->screen, index - saved, m_columns, into);
}

QString QuorvaneTerminal::lineText(int index) const
{
    TerminalLine line;
    readLine(index, line);
    return line.text();
}

QString QuorvaneTerminal::textInRange(const TerminalRange &range) const
{
    if (range.isEmpty())
        return {};
    const qint64 first = firstLineNumber();
    const qint64 from = std::max(range.start.line - first, qint64(0));
    const qint64 to = std::min(range.end.line - first, qint64(lineCount()) - 1);
    QStringList lines;
    TerminalLine line;
    for (qint64 index = from; index <= to; ++index) {
        readLine(int(index), line);
        // The start column counts only on the start line itself; if that line is gone, reading
        // begins at column 0.
        const int start = index == range.start.line - first ? range.start.column : 0;
        const int end = index == range.end.line - first ? range.end.column : -1;
        lines.append(line.text(start, end));
    }
    return lines.join(u'\n');
}
