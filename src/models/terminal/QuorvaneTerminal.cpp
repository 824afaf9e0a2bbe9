#include "QuorvaneTerminal.h"

#include <algorithm>

#include "models/terminal/QuorvaneTerminalEmulator.h"

using namespace Qt::StringLiterals;

// The screen's callbacks reach the owner through the user pointer libvterm hands back.
struct QuorvaneTerminalScreenCallbacks {
    static QuorvaneTerminal::Emulator &emulatorOf(void *user)
    {
        return *static_cast<QuorvaneTerminal::Emulator *>(user);
    }

    static int damage(VTermRect rect, void *user)
    {
        emulatorOf(user).owner.markRows(rect.start_row, rect.end_row);
        return 1;
    }

    static int moveRect(VTermRect dest, VTermRect, void *user)
    {
        emulatorOf(user).owner.markRows(dest.start_row, dest.end_row);
        return 1;
    }

    static int moveCursor(VTermPos pos, VTermPos oldPos, int visible, void *user)
    {
        // Runs for every character printed: the row is mostly the one it was.
        QuorvaneTerminal &owner = emulatorOf(user).owner;
        owner.markRows(oldPos.row, oldPos.row + 1);
        if (pos.row != oldPos.row)
            owner.markRows(pos.row, pos.row + 1);
        emulatorOf(user).showCursorAt(pos);
        owner.m_cursorVisible = visible != 0;
        return 1;
    }

    static int setTermProp(VTermProp prop, VTermValue *value, void *user)
    {
        QuorvaneTerminal::Emulator &emulator = emulatorOf(user);
        QuorvaneTerminal &owner = emulator.owner;
        switch (prop) {
        case VTERM_PROP_ALTSCREEN:
            if (owner.m_altScreen != bool(value->boolean)) {
                owner.m_altScreen = value->boolean != 0;
                owner.m_scrollOffset = 0;
                owner.markAll();
                emulator.altScreenChanged = true;
            }
            return 1;
        case VTERM_PROP_CURSORVISIBLE:
            owner.m_cursorVisible = value->boolean != 0;
            owner.markRows(owner.m_cursorRow, owner.m_cursorRow + 1);
            return 1;
        case VTERM_PROP_REVERSE:
            // DECSCNM: the whole screen in reverse video.
            owner.m_screenReversed = value->boolean != 0;
            owner.markAll();
            return 1;
        case VTERM_PROP_TITLE:
            owner.m_title = QString::fromUtf8(value->string ? value->string : "");
            emulator.titleChanged = true;
            return 1;
        default:
            return 1;
        }
    }

    static int bell(void *user)
    {
        emulatorOf(user).rang = true;
        return 1;
    }

    static int pushLine(int columns, const VTermScreenCell *cells, void *user)
    {
        QuorvaneTerminal::Emulator &emulator = emulatorOf(user);
        toStoredLine(cells, columns, emulator.scrollback.push(), emulator.runs);
        QuorvaneTerminal &owner = emulator.owner;
        ++owner.m_damage.linesScrolledOff;
        // A view scrolled back stays on the text it shows.
        if (owner.m_scrollOffset > 0)
            owner.m_scrollOffset = std::min(owner.m_scrollOffset + 1, emulator.scrollback.size());
        return 1;
    }

    static int popLine(int columns, VTermScreenCell *cells, void *user)
    {
        QuorvaneTerminal::Emulator &emulator = emulatorOf(user);
        if (!emulator.scrollback.popNewest(emulator.popped))
            return 0;
        fromStoredLine(emulator.popped, columns, cells);
        QuorvaneTerminal &owner = emulator.owner;
        owner.m_scrollOffset = std::min(owner.m_scrollOffset, emulator.scrollback.size());
        return 1;
    }

    static void output(const char *bytes, std::size_t size, void *user)
    {
        emulatorOf(user).owner.sendOutput(QString::fromUtf8(bytes, qsizetype(size)));
    }
};

namespace {

const VTermScreenCallbacks kScreenCallbacks = {
    &QuorvaneTerminalScreenCallbacks::damage,
    &QuorvaneTerminalScreenCallbacks::moveRect,
    &QuorvaneTerminalScreenCallbacks::moveCursor,
    &QuorvaneTerminalScreenCallbacks::setTermProp,
    &QuorvaneTerminalScreenCallbacks::bell,
    nullptr, // resize: the owner resizes and repaints everything
    &QuorvaneTerminalScreenCallbacks::pushLine,
    &QuorvaneTerminalScreenCallbacks::popLine,
};

} // namespace

QuorvaneTerminal::Emulator::Emulator(QuorvaneTerminal &terminal, int rows, int columns)
    : owner(terminal)
    , vt(vterm_new(rows, columns))
{
    vterm_set_utf8(vt, 1);
    vterm_output_set_callback(vt, &QuorvaneTerminalScreenCallbacks::output, this);
    screen = vterm_obtain_screen(vt);
    vterm_screen_set_callbacks(screen, &kScreenCallbacks, this);
    // Scrolls reach the owner as one moved rectangle instead of every row's damage.
    vterm_screen_set_damage_merge(screen, VTERM_DAMAGE_SCROLL);
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);
}

QuorvaneTerminal::Emulator::~Emulator()
{
    vterm_free(vt);
}

void QuorvaneTerminal::Emulator::passThrough(const char *bytes, std::size_t size)
{
    vterm_input_write(vt, bytes, size);
}

void QuorvaneTerminal::Emulator::settleAfterResize(bool rowsChanged)
{
    // libvterm 0.1.4 leaves two things out of bounds after a resize, where the next character
    // or scroll reads and writes outside its buffers:
    // - A shorter screen pushes its top lines into the scrollback and moves the cursor up with
    //   them, past the top when the cursor sat above them. Its line has scrolled off: the
    //   cursor goes to the top row, in its column.
    // - A scrolling region's bottom is cut to the new height but its top is kept, so a top
    //   below the new bottom makes a region of negative height. The region goes back to the
    //   whole screen on every change of height, as terminals do; a program that wants one sets
    //   it again when it hears of the new size. Setting the region moves the cursor home, so
    //   the cursor is put back where it was.
    VTermPos cursor {};
    vterm_state_get_cursorpos(vterm_obtain_state(vt), &cursor);
    if (rowsChanged || cursor.row < 0) {
        const QByteArray settle = (rowsChanged ? "\x1b[r\x1b["_ba : "\x1b["_ba)
            + QByteArray::number(std::max(cursor.row, 0) + 1) + ';'
            + QByteArray::number(std::max(cursor.col, 0) + 1) + 'H';
        vterm_input_write(vt, settle.constData(), std::size_t(settle.size()));
        vterm_state_get_cursorpos(vterm_obtain_state(vt), &cursor);
    }
    // A resize may move libvterm's cursor without telling: the view reads it back.
    showCursorAt(cursor);
}

void QuorvaneTerminal::Emulator::showCursorAt(VTermPos pos)
{
    // libvterm 0.1.4 may leave its cursor one column left of the screen (a UTF-8 C1 control at
    // the end of a line); it checks its cells, the view gets a place on screen.
    owner.m_cursorRow = std::clamp(pos.row, 0, owner.m_rows - 1);
    owner.m_cursorColumn = std::clamp(pos.col, 0, owner.m_columns - 1);
}

void QuorvaneTerminal::Emulator::clipboardRequest(const OscClipboardRequest &request)
{
    owner.handleClipboardRequest(request);
}

void QuorvaneTerminal::Emulator::eraseSavedLines()
{
    // Lines that the bytes before the sequence scrolled off are in the scrollback already.
    vterm_screen_flush_damage(screen);
    owner.eraseScrollbackOnly();
}

bool TerminalDamage::isEmpty() const
{
    return !all && linesScrolledOff == 0
        && std::none_of(rows.begin(), rows.end(), [](bool r) { return r; });
}

QuorvaneTerminal::QuorvaneTerminal(PermissionCheck permission, ClipboardNotice onBlocked,
    ClipboardNotice onWritten, QObject *parent)
    : QObject(parent)
    , m_permission(std::move(permission))
    , m_writer(writeTerminalClipboardPlatform)
    , m_onBlocked(std::move(onBlocked))
    , m_onWritten(std::move(onWritten))
{
    m_damage.rows.assign(std::size_t(m_rows), true);
    m_emulator = std::make_unique<Emulator>(*this, m_rows, m_columns);
}

QuorvaneTerminal::~QuorvaneTerminal() = default;

void QuorvaneTerminal::write(const QString &text)
{
    write(QByteArrayView(text.toUtf8()));
}

void QuorvaneTerminal::write(QByteArrayView bytes)
{
    if (m_writing) {
        // A handler of this write wrote more: it follows once this write is through.
        m_pendingWrite.append(bytes);
        return;
    }
    m_writing = true;
    const TerminalModes modesBefore = modes();
    feed(bytes);
    while (!m_pendingWrite.isEmpty()) {
        const QByteArray next = std::exchange(m_pendingWrite, QByteArray());
        feed(next);
    }
    m_writing = false;

    Emulator &emulator = *m_emulator;
    if (modes() != modesBefore)
        Q_EMIT modesChanged();
    if (std::exchange(emulator.altScreenChanged, false))
        Q_EMIT altBufferChanged(m_altScreen);
    if (std::exchange(emulator.titleChanged, false))
        Q_EMIT titleChanged(m_title);
    if (std::exchange(emulator.rang, false))
        Q_EMIT bell();
    if (!m_damageAnnounced && !m_damage.isEmpty()) {
        m_damageAnnounced = true;
        Q_EMIT contentChanged();
    }
}

void QuorvaneTerminal::feed(QByteArrayView bytes)
{
    Emulator &emulator = *m_emulator;
    emulator.scanner.feed(bytes.data(), std::size_t(bytes.size()), emulator);
    vterm_screen_flush_damage(emulator.screen);
}

void QuorvaneTerminal::resize(int columns, int rows, int cellWidth, int cellHeight)
{
    if (columns >= 1 && rows >= 1) {
        columns = std::clamp(columns, kMinColumns, kMaxSide);
        rows = std::min(rows, kMaxSide);
        if (columns != m_columns || rows != m_rows) {
            vterm_screen_flush_damage(m_emulator->screen);
            const bool rowsChanged = rows != m_rows;
            m_columns = columns;
            m_rows = rows;
            vterm_set_size(m_emulator->vt, rows, columns);
            m_emulator->settleAfterResize(rowsChanged);
            vterm_screen_flush_damage(m_emulator->screen);
            markAll();
            if (!m_damageAnnounced) {
                m_damageAnnounced = true;
                Q_EMIT contentChanged();
            }
        }
    }
    if (m_onResize)
        m_onResize(columns, rows, cellWidth, cellHeight);
}

const TerminalModes &QuorvaneTerminal::modes() const
{
    return m_emulator->scanner.modes();
}

TerminalDamage QuorvaneTerminal::takeDamage()
{
    TerminalDamage taken = std::exchange(m_damage, TerminalDamage {});
    m_damage.rows.assign(std::size_t(m_rows), false);
    m_damageAnnounced = false;
    return taken;
}

void QuorvaneTerminal::markRows(int from, int to)
{
    from = std::max(from, 0);
    to = std::min(to, int(m_damage.rows.size()));
    for (int row = from; row < to; ++row)
        m_damage.rows[std::size_t(row)] = true;
}

void QuorvaneTerminal::markAll()
{
    m_damage.all = true;
    m_damage.rows.assign(std::size_t(m_rows), true);
}

bool QuorvaneTerminal::scrollBy(int lines)
{
    if (m_altScreen)
        return false; // a full-screen program owns the whole view
    const int offset = std::clamp(m_scrollOffset + lines, 0, scrollbackSize());
    if (offset == m_scrollOffset)
        return false;
    m_scrollOffset = offset;
    return true;
}

void QuorvaneTerminal::eraseScrollbackOnly()
{
    if (m_altScreen || m_emulator->scrollback.size() == 0)
        return;
    m_emulator->scrollback.clear();
    m_scrollOffset = 0;
    markAll();
}
