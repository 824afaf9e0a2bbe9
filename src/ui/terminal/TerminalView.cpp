/*
 * Draws a terminal's cell grid and turns keyboard, mouse and wheel input into terminal input or a
 * local text selection. Output raises a content signal, which starts a frame timer and ends in one
 * repaint that reads the visible lines. A mouse gesture belongs either to the remote program, when
 * it tracks drags, or to the selection; the report functions are asked first and tell by their
 * result whether they took the event. Selection points use absolute line numbers, so they stay on
 * their text while the view scrolls. A resize or new padding sets the terminal's rows and columns.
 */
#include "TerminalView.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>

#include "common/Clock.h"
#include "models/terminal/TerminalSelection.h"

using namespace Qt::StringLiterals;

namespace {

constexpr QRgb kTerminalForeground = 0xFFCCCCCC;
constexpr QRgb kTerminalBackground = 0xFF1E1E1E;
constexpr QRgb kTerminalCursorColor = 0xAAAEAFAD;
constexpr QRgb kTerminalSelectionColor = 0xAAAEAFAD;
constexpr QRgb kTerminalAnsiColors[16] = {0xFF000000, 0xFFCD3131, 0xFF0DBC79, 0xFFE5E510,
    0xFF2472C8, 0xFFBC3FBC, 0xFF11A8CD, 0xFFE5E5E5, 0xFF666666, 0xFFF14C4C, 0xFF23D18B, 0xFFF5F543,
    0xFF3B8EEA, 0xFFD670D6, 0xFF29B8DB, 0xFFFFFFFF};

/// The preferred families, best first; the machine's own take the place of a missing one.
const char *const kTerminalFontFamilies[] = {"Menlo", "Monaco", "Consolas", "Liberation Mono",
    "Courier New", "Noto Sans Mono CJK SC", "Noto Sans Mono CJK TC", "Noto Sans Mono CJK KR",
    "Noto Sans Mono CJK JP", "Noto Sans Mono CJK HK", "Noto Color Emoji", "Noto Sans Symbols"};

QRgb terminalPaletteColor(int index)
{
    // The first 16 indexes come from the fixed table, the next 216 form a 6 x 6 x 6 colour cube,
    // and the last 24 are greys. Index 110 is 94 in the cube, which is 2, 3 and 4 in base 6, so
    // the colour is 135, 175, 215. Index 244 gives the grey 8 + 10 * 12 = 128.
    if (index < 16)
        return kTerminalAnsiColors[index];
    if (index < 232) {
        static constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
        const int cube = index - 16;
        return qRgb(kLevels[cube / 36], kLevels[(cube / 6) % 6], kLevels[cube % 6]);
    }
    const int grey = 8 + 10 * (index - 232);
    return qRgb(grey, grey, grey);
}

QRgb terminalColorOf(const TerminalColor &color, bool foreground)
{
    switch (color.kind) {
    case TerminalColor::Kind::defaultForeground:
        return kTerminalForeground;
    case TerminalColor::Kind::defaultBackground:
        return foreground ? kTerminalForeground : kTerminalBackground;
    case TerminalColor::Kind::indexed:
        // For an indexed colour the red field carries the palette index.
        return terminalPaletteColor(color.red);
    case TerminalColor::Kind::rgb:
        return qRgb(color.red, color.green, color.blue);
    }
    return kTerminalForeground;
}

TerminalMouseButton terminalButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::MiddleButton:
        return TerminalMouseButton::middle;
    case Qt::RightButton:
        return TerminalMouseButton::right;
    default:
        return TerminalMouseButton::left;
    }
}

} // namespace

QStringList TerminalView::fontFamilies()
{
    const QStringList installed = QFontDatabase::families();
    QStringList families;
    // Families that are not installed are left out, and the system's fixed font and two generic
    // names close the list, so it is never empty.
    for (const char *family : kTerminalFontFamilies) {
        if (installed.contains(QLatin1StringView(family), Qt::CaseInsensitive))
            families.append(QString::fromLatin1(family));
    }
    const QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    if (!families.contains(fixed))
        families.append(fixed);
    families.append(u"monospace"_s);
    families.append(u"sans-serif"_s);
    return families;
}

TerminalView::TerminalView(
    QuorvaneTerminal &terminal, TerminalSelection &selection, Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_terminal(&terminal)
    , m_selection(&selection)
    , m_copyHandler(terminalCopyHandler(terminal, selection))
    , m_shortcuts(platformTerminalShortcuts())
    , m_autoScroll(new Timer(clock, this))
    , m_frame(new Timer(clock, this))
{
    setObjectName(u"terminalView"_s);
    // Tells Qt not to clear the widget before painting; paintEvent() must therefore fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    // Moves without a button held are needed too: they are how reportMove() and mouseMoveEvent()
    // notice a release that never reached the view.
    setMouseTracking(true);

    m_font.setFamilies(fontFamilies());
    m_font.setStyleHint(QFont::TypeWriter);
    m_font.setPixelSize(kFontPixelSize);
    m_font.setKerning(false);
    m_boldFont = m_font;
    m_boldFont.setBold(true);
    const QFontMetricsF metrics(m_font);
    // Whole pixels keep the columns on an exact grid, and the minimum of 1 protects the divisions
    // by cell size in layoutTerminal() and cellAt().
    m_cellWidth = std::max(1, qRound(metrics.horizontalAdvance(u'W')));
    m_cellHeight = std::max(1, qRound(kFontPixelSize * kLineHeight));
    // Centres the font's height within the row; this is the distance from a row's top to its text
    // baseline.
    m_ascent = qRound((m_cellHeight - metrics.height()) / 2 + metrics.ascent());

    m_autoScroll->setInterval(kAutoScrollInterval);
    m_frame->setSingleShot(true);
    m_frame->setInterval(kFrameInterval);
    connect(m_frame, &Timer::timeout, this, qOverload<>(&QWidget::update));
    connect(m_autoScroll, &Timer::timeout, this, [this] { scrollSelection(); });
    connect(&terminal, &QuorvaneTerminal::contentChanged, this, &TerminalView::onContentChanged);
    connect(&terminal, &QuorvaneTerminal::modesChanged, this, [this] {
        // A mode switch during a drag stops its reports at once; no release follows.
        if (m_reporting && m_terminal
            && !terminalTrackingReportsDrags(m_terminal->modes().mouseTracking)) {
            // m_reporting stays set, so the rest of this drag is still swallowed by the report
            // functions and does not turn into a text selection halfway.
            m_tracking = false;
            m_pressReported = false;
        }
    });
    connect(&terminal, &QuorvaneTerminal::altBufferChanged, this, [this] {
        // A selection names places in the buffer that just went out of view.
        clearSelectionDrag();
        if (m_selection)
            m_selection->clear();
        update();
    });
    connect(&selection, &TerminalSelection::selectionChanged, this, qOverload<>(&QWidget::update));
}

TerminalView::~TerminalView()
{
    cancelReporter();
    clearSelectionDrag();
}

void TerminalView::setPadding(const QMargins &padding)
{
    // The page works the padding out again after each size report from the terminal, and
    // layoutTerminal() can cause such a report. Stopping at an equal value ends that cycle.
    if (padding == m_padding)
        return;
    m_padding = padding;
    layoutTerminal();
    update();
}

void TerminalView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutTerminal();
}

void TerminalView::layoutTerminal()
{
    if (!m_terminal)
        return;
    const QRect inner = rect().marginsRemoved(m_padding);
    // Integer division drops a partial cell: 805 pixels at 9 per cell give 89 columns, and the 4
    // pixels left over stay background.
    const int columns = inner.width() / m_cellWidth;
    const int rows = inner.height() / m_cellHeight;
    m_terminal->resize(columns, rows, m_cellWidth, m_cellHeight);
}

void TerminalView::onContentChanged()
{
    if (!m_terminal)
        return;
    // Only the fact matters: a repaint reads what it needs, at most once a frame.
    (void)m_terminal->takeDamage();
    // A running timer is left alone. Restarting it on each change would let steady output postpone
    // the repaint again and again.
    if (!m_frame->isActive())
        m_frame->start();
}

int TerminalView::topLineIndex() const
{
    // With 1000 lines, a view of 24 and no scrolling, the top line is 976; scrolled back by 10 it
    // is 966.
    return m_terminal->lineCount() - m_terminal->viewHeight() - m_terminal->scrollOffset();
}

void TerminalView::paintEvent(QPaintEvent *)
{
    ++m_paints;
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(kTerminalBackground));
    if (!m_terminal)
        return;
    const QuorvaneTerminal &terminal = *m_terminal;
    const int rows = terminal.viewHeight();
    const int columns = terminal.viewWidth();
    const int top = topLineIndex();
    // Added to a line's index it gives the absolute line number in which selection points are
    // kept.
    const qint64 firstNumber = terminal.firstLineNumber();
    const bool hasSelection = m_selection && !m_selection->isEmpty();
    const TerminalRange selected = hasSelection ? *m_selection->range() : TerminalRange {};
    // The cursor position is relative to the live screen, so the cursor is left out while the view
    // is scrolled back. With focus it is a filled cell, without focus the outline drawn at the
    // end.
    const bool showCursor = terminal.cursorVisible() && terminal.scrollOffset() == 0 && hasFocus();
    TerminalLine line;
    for (int row = 0; row < rows; ++row) {
        const int index = top + row;
        terminal.readLine(index, line);
        const int y = m_padding.top() + row * m_cellHeight;
        for (int column = 0; column < columns; ++column) {
            // A stored line may be shorter than the view is wide; the missing cells are painted as
            // default ones.
            const TerminalCell cell
                = column < int(line.cells.size()) ? line.cells[column] : TerminalCell {};
            if (cell.width == 0)
                continue; // the right half of a wide character
            QRgb foreground = terminalColorOf(cell.foreground, true);
            QRgb background = terminalColorOf(cell.background, false);
            if ((cell.flags & TerminalCell::reverse) != terminal.isScreenReversed())
                std::swap(foreground, background);
            const int width = m_cellWidth * std::max<int>(cell.width, 1);
            const QRect box(m_padding.left() + column * m_cellWidth, y, width, m_cellHeight);
            // The whole widget already has the default background, so only differing cells are
            // filled. The order from here on matters: background, cursor, selection, then the
            // character, so that the text stays on top.
            if (background != kTerminalBackground)
                painter.fillRect(box, QColor::fromRgba(background));
            const bool cursorHere
                = showCursor && row == terminal.cursorRow() && column == terminal.cursorColumn();
            if (cursorHere) {
                painter.fillRect(box, QColor::fromRgba(kTerminalCursorColor));
                // The character under the filled cursor takes the background colour to stand out
                // from it.
                foreground = kTerminalBackground;
            }
            if (hasSelection) {
                const TerminalPoint here {firstNumber + index, column};
                // The range includes its start and excludes its end: from column 3 to column 6 of
                // one line, the columns 3, 4 and 5 are marked.
                if (!(here < selected.start) && here < selected.end)
                    painter.fillRect(box, QColor::fromRgba(kTerminalSelectionColor));
            }
            // An empty cell has no character to draw, but it has had its background, cursor and
            // selection by now.
            if (cell.character == 0)
                continue;
            painter.setFont((cell.flags & TerminalCell::bold) ? m_boldFont : m_font);
            painter.setPen(QColor::fromRgba(foreground));
            // Each cell's text is drawn at its own grid position, so a glyph wider or narrower
            // than the cell cannot shift the columns after it.
            painter.drawText(box.left(), y + m_ascent, line.cellText(column));
            if (cell.underline)
                painter.drawLine(box.left(), y + m_ascent + 1, box.right(), y + m_ascent + 1);
        }
    }
    if (!hasFocus() && terminal.cursorVisible() && terminal.scrollOffset() == 0) {
        painter.setPen(QColor::fromRgba(kTerminalCursorColor));
        // One less than the cell size, because a rectangle drawn with a one-pixel pen comes out
        // one pixel larger than the size given.
        painter.drawRect(m_padding.left() + terminal.cursorColumn() * m_cellWidth,
            m_padding.top() + terminal.cursorRow() * m_cellHeight, m_cellWidth - 1,
            m_cellHeight - 1);
    }
}

bool TerminalView::event(QEvent *event)
{
    // Every key goes to the remote program; the window's shortcuts do not take them.
    if (event->type() == QEvent::ShortcutOverride) {
        // An accepted override makes Qt deliver the key as an ordinary press, which then reaches
        // keyPressEvent().
        event->accept();
        return true;
    }
    // The cursor changes between filled and outlined with the focus, so both changes need a
    // repaint.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        update();
    return QWidget::event(event);
}

bool TerminalView::focusNextPrevChild(bool)
{
    return false; // Tab belongs to the shell
}

void TerminalView::keyPressEvent(QKeyEvent *event)
{
    if (!m_terminal || !m_selection)
        return;
    // Copying is tried first, then the other shortcuts, and the terminal gets what neither took.
    if (m_copyHandler(*event))
        return;
    if (const auto action = terminalShortcutFor(m_shortcuts, *event)) {
        switch (*action) {
        case TerminalShortcutAction::pasteClipboard:
            if (const QClipboard *clipboard = QGuiApplication::clipboard();
                clipboard && !clipboard->text().isEmpty())
                m_terminal->paste(clipboard->text());
            return;
        case TerminalShortcutAction::selectAll:
            m_selection->setRange({{m_terminal->firstLineNumber(), 0},
                {m_terminal->firstLineNumber() + m_terminal->lineCount(), 0}});
            return;
        case TerminalShortcutAction::copySelection:
            // The copy handler has already declined this key, so it goes on to the terminal like
            // any other.
            break;
        }
    }
    if (m_terminal->keyInput(event->key(), event->modifiers(), event->text())) {
        // Typing brings the view back to the prompt.
        m_terminal->scrollBy(-m_terminal->scrollOffset());
        update();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TerminalView::inputMethodEvent(QInputMethodEvent *event)
{
    // Text composed with an input method goes as typed once it is committed.
    if (m_terminal && !event->commitString().isEmpty())
        m_terminal->textInput(event->commitString());
    event->accept();
}

TerminalCellPos TerminalView::cellAt(const QPoint &position) const
{
    const int columns = m_terminal ? m_terminal->viewWidth() : 1;
    const int rows = m_terminal ? m_terminal->viewHeight() : 1;
    const int x = position.x() - m_padding.left();
    const int y = position.y() - m_padding.top();
    // Positions in the padding or outside the view map to the nearest cell, so a drag beyond the
    // edge still yields valid coordinates. The result is relative to the visible rows, as mouse
    // reports need it.
    return {std::clamp(x < 0 ? 0 : x / m_cellWidth, 0, columns - 1),
        std::clamp(y < 0 ? 0 : y / m_cellHeight, 0, rows - 1)};
}

TerminalPoint TerminalView::pointAt(const QPoint &position) const
{
    // Gives a boundary between characters where cellAt() gives a cell, so the column may equal the
    // view's width, meaning after the last cell. At 8 pixels per cell, x = 11 gives column 1 and x
    // = 13 gives column 2. Callers must have checked that the terminal exists.
    const TerminalCellPos cell = cellAt(position);
    const int x = position.x() - m_padding.left();
    // Past the right half of a cell the point lies after it.
    const int column
        = std::clamp(x < 0 ? 0 : (x + m_cellWidth / 2) / m_cellWidth, 0, m_terminal->viewWidth());
    return {m_terminal->firstLineNumber() + topLineIndex() + cell.row, column};
}

void TerminalView::sendReport(const QString &report)
{
    if (m_terminal)
        m_terminal->textInput(report);
}

// Takes a left press when the program tracks drags; true means that the press is dealt with and no
// local selection starts.
bool TerminalView::reportDown(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_terminal
        || !terminalTrackingReportsDrags(m_terminal->modes().mouseTracking))
        return false;
    cancelReporter();
    // Three separate facts: the gesture belongs to the reports, the program has seen a press and
    // is owed a release, and moves are still being sent. A mode change can end the last two while
    // the first holds until the button is up.
    m_reporting = m_pressReported = m_tracking = true;
    if (m_selection)
        m_selection->clear();
    m_lastReported = cellAt(event->position().toPoint());
    sendReport(encodeTerminalMouseReport(m_terminal->modes().mouseEncoding,
        terminalModifierCode(event->modifiers()), m_lastReported));
    return true;
}

bool TerminalView::reportMove(QMouseEvent *event)
{
    if (!m_reporting)
        return false;
    const bool reportsDrags
        = m_terminal && terminalTrackingReportsDrags(m_terminal->modes().mouseTracking);
    if (event->buttons() & Qt::LeftButton) {
        if (m_tracking && reportsDrags) {
            m_lastReported = cellAt(event->position().toPoint());
            // A move is reported like a press at the new cell, with the motion code added to the
            // modifiers.
            sendReport(encodeTerminalMouseReport(m_terminal->modes().mouseEncoding,
                terminalModifierCode(event->modifiers()) + kTerminalMouseMotion, m_lastReported));
        } else {
            // Once stopped, moves are not resumed within this gesture, even if the program turns
            // tracking on again. If tracking is off, the release is no longer owed either.
            m_tracking = false;
            if (!reportsDrags)
                m_pressReported = false;
        }
        if (m_selection)
            m_selection->clear();
        return true;
    }
    // Sent only if the program saw the press and still tracks drags, so that it gets no release on
    // its own.
    if (m_pressReported && reportsDrags) {
        // The button went up outside the view.
        sendReport(encodeTerminalMouseReport(m_terminal->modes().mouseEncoding,
            terminalModifierCode(event->modifiers()), cellAt(event->position().toPoint()), true));
    }
    cancelReporter();
    return true;
}

// Ends a reported gesture. Returning true keeps mouseReleaseEvent() from sending a second release
// for the same button.
bool TerminalView::reportEnd(QMouseEvent *event)
{
    if (!m_reporting)
        return false;
    if (m_terminal && m_pressReported
        && terminalTrackingReportsDrags(m_terminal->modes().mouseTracking)) {
        if (m_tracking)
            m_lastReported = cellAt(event->position().toPoint());
        sendReport(encodeTerminalMouseReport(m_terminal->modes().mouseEncoding,
            terminalModifierCode(event->modifiers()), m_lastReported, true));
    }
    if (m_selection)
        m_selection->clear();
    cancelReporter();
    return true;
}

void TerminalView::cancelReporter()
{
    m_reporting = m_pressReported = m_tracking = false;
}

void TerminalView::mousePressEvent(QMouseEvent *event)
{
    if (!m_terminal)
        return;
    setFocus(Qt::MouseFocusReason);
    if (reportDown(event)) {
        // A selection drag whose release was missed may still be running with its scroll timer;
        // the reported gesture replaces it.
        clearSelectionDrag();
        return;
    }
    // A right press goes to the secondary action and is not reported here; mouseReleaseEvent()
    // leaves out the matching release, so the program sees neither half of the click.
    if (event->button() == Qt::RightButton) {
        if (m_secondaryTap)
            m_secondaryTap();
        return;
    }
    const QPoint position = event->position().toPoint();
    // Other presses are reported if the current modes ask for it. A left press may be reported and
    // still start a selection, since only drag tracking hands the whole gesture to the program.
    if (const auto report = terminalMouseButtonReport(
            m_terminal->modes(), terminalButtonOf(event->button()), true, cellAt(position)))
        sendReport(*report);
    if (event->button() == Qt::LeftButton)
        startSelection(position);
}

void TerminalView::mouseMoveEvent(QMouseEvent *event)
{
    if (reportMove(event) || !m_selecting)
        return;
    // The button is no longer held, so its release was missed. The drag ends and the text selected
    // so far stays.
    if (!(event->buttons() & Qt::LeftButton)) {
        clearSelectionDrag();
        return;
    }
    m_lastLocal = event->position().toPoint();
    // Above the view is -1, below it 1, inside 0. Rows of pixels run up to height() - 1, so a y
    // equal to height() is already below.
    const int direction = m_lastLocal.y() < 0 ? -1 : m_lastLocal.y() >= height() ? 1 : 0;
    setScrollDirection(direction);
    // Extends the selection to the pointer without scrolling; only setScrollDirection() and its
    // timer scroll, so the speed does not depend on how often the mouse moves.
    scrollSelection(false);
}

void TerminalView::mouseReleaseEvent(QMouseEvent *event)
{
    if (reportEnd(event) || !m_terminal)
        return;
    if (event->button() != Qt::RightButton) {
        if (const auto report = terminalMouseButtonReport(m_terminal->modes(),
                terminalButtonOf(event->button()), false, cellAt(event->position().toPoint())))
            sendReport(*report);
    }
    if (!m_selecting || event->button() != Qt::LeftButton)
        return;
    m_lastLocal = event->position().toPoint();
    scrollSelection(false);
    clearSelectionDrag(); // the selected text stays selected
}

void TerminalView::wheelEvent(QWheelEvent *event)
{
    if (!m_terminal)
        return;
    // A full notch is 120, and finer devices send less at a time, so the rest is carried over:
    // three deltas of 50 add up to 150, which makes one step and leaves 30. Downward deltas work
    // the same way with negative values.
    m_wheelRemainder += event->angleDelta().y();
    const int steps = m_wheelRemainder / 120;
    m_wheelRemainder -= steps * 120;
    const TerminalCellPos cell = cellAt(event->position().toPoint());
    for (int step = 0; step < std::abs(steps); ++step) {
        // Asked again for each step, as the report already sent can lead to other modes; without a
        // report, one step scrolls three lines.
        const auto report = terminalMouseButtonReport(m_terminal->modes(),
            steps > 0 ? TerminalMouseButton::wheelUp : TerminalMouseButton::wheelDown, true, cell);
        if (report) {
            sendReport(*report);
            continue;
        }
        // Not reported: the view scrolls through the scrollback itself.
        if (m_terminal->scrollBy(steps > 0 ? 3 : -3))
            update();
    }
    event->accept();
}

void TerminalView::startSelection(const QPoint &position)
{
    clearSelectionDrag();
    m_selecting = true;
    // The anchor is an absolute line and column, so it stays on the pressed text while the view
    // scrolls. The buffer is remembered with it, because the same numbers mean other text in the
    // other buffer.
    m_anchor = pointAt(position);
    m_anchorInAltBuffer = m_terminal->isUsingAltBuffer();
    m_lastLocal = position;
    // A plain click therefore removes the earlier selection; a new one appears once the pointer
    // moves to another boundary.
    if (m_selection)
        m_selection->clear();
}

void TerminalView::setScrollDirection(int direction)
{
    // While the direction stays the same the timer keeps its rhythm; restarting it on each mouse
    // move would delay the next scroll.
    if (direction == m_scrollDirection)
        return;
    m_autoScroll->stop();
    m_scrollDirection = direction;
    if (direction == 0)
        return;
    // The first step is taken at once instead of after an interval. It can also end the drag,
    // which sets the direction back to 0, hence the second test before the timer starts.
    scrollSelection();
    if (m_scrollDirection != 0)
        m_autoScroll->start();
}

void TerminalView::scrollSelection(bool scroll)
{
    if (!m_selecting || !m_terminal || !m_selection)
        return;
    // The program switched screens, or the pressed line left the scrollback: the drag ends.
    if (m_terminal->isUsingAltBuffer() != m_anchorInAltBuffer
        || m_anchor.line < m_terminal->firstLineNumber()) {
        clearSelectionDrag();
        return;
    }
    if (scroll && m_scrollDirection != 0) {
        // The signs are opposite: a pointer above the view (-1) scrolls by +1, towards older
        // lines.
        if (m_terminal->scrollBy(-m_scrollDirection)) {
            m_scrolled = true;
            update();
        } else {
            m_autoScroll->stop(); // an end was reached
        }
    }
    // Worked out after scrolling, from the last known pointer position: with the mouse held still
    // beyond the edge, the same spot now lies on another line and the selection grows.
    const TerminalPoint here = pointAt(m_lastLocal);
    // At the anchor itself nothing lies in between, so the selection is cleared instead of kept as
    // an empty range.
    if (here == m_anchor) {
        m_selection->clear();
        return;
    }
    // Dragging backwards swaps the ends, so the start comes before the end, as the test in
    // paintEvent() needs.
    m_selection->setRange(
        here < m_anchor ? TerminalRange {here, m_anchor} : TerminalRange {m_anchor, here});
}

// Ends the drag and its scrolling only; the selection object is not touched, and callers that want
// it empty clear it themselves.
void TerminalView::clearSelectionDrag()
{
    m_selecting = false;
    m_scrolled = false;
    m_autoScroll->stop();
    m_scrollDirection = 0;
}
