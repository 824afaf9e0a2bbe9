/// The terminal emulator of one terminal tab: libvterm's screen behind our pre-scanner, with
/// our own 10,000-line scrollback, the alternate screen, the rows that changed since the view
/// last looked, the mouse and paste modes the remote program chose, and OSC 52 clipboard writes
/// under the user's permission. Owned by its terminal model; GUI thread.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QByteArrayView>
#include <QObject>
#include <QString>

#include "models/terminal/TerminalCell.h"
#include "models/terminal/TerminalClipboard.h"
#include "models/terminal/TerminalModes.h"

struct OscClipboardRequest;

/// A place in the active buffer: a line number (see QuorvaneTerminal::firstLineNumber) and a
/// column.
struct TerminalPoint {
    qint64 line = 0;
    int column = 0;

    auto operator<=>(const TerminalPoint &) const = default;
};

/// The cells from `start` up to `end` (not included), in reading order.
struct TerminalRange {
    TerminalPoint start;
    TerminalPoint end;

    bool isEmpty() const { return !(start < end); }
    bool operator==(const TerminalRange &) const = default;
};

/// What changed since the view last looked: screen rows to repaint, and lines that scrolled
/// off into the scrollback (the view's scroll range grew).
struct TerminalDamage {
    std::vector<bool> rows;
    int linesScrolledOff = 0;
    /// Everything (the alternate screen came or went, a resize, an erased scrollback).
    bool all = false;

    bool isEmpty() const;
};

class QuorvaneTerminal : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDefaultColumns = 80;
    static constexpr int kDefaultRows = 24;
    static constexpr int kScrollbackLines = 10'000;
    /// A view larger than this in either direction is laid out at this size.
    static constexpr int kMaxSide = 2'000;
    /// A narrower view is laid out this wide: a wide character needs two cells (libvterm
    /// 0.1.4 crashes on one in a single column).
    static constexpr int kMinColumns = 2;

    using PermissionCheck = std::function<TerminalClipboardWritePermission()>;
    using ClipboardNotice = std::function<void(const QString &text)>;
    using OutputHandler = std::function<void(const QString &text)>;
    using ResizeHandler = std::function<void(int columns, int rows, int cellWidth, int cellHeight)>;

    explicit QuorvaneTerminal(PermissionCheck permission = {}, ClipboardNotice onBlocked = {},
        ClipboardNotice onWritten = {}, QObject *parent = nullptr);
    ~QuorvaneTerminal() override;

    /// Output of the remote program.
    void write(QByteArrayView bytes);
    void write(const QByteArray &bytes) { write(QByteArrayView(bytes)); }
    void write(const QString &text);

    /// What the terminal sends to the remote program: typed text, pastes, mouse reports and
    /// its answers to the program's queries.
    void setOutputHandler(OutputHandler handler) { m_output = std::move(handler); }
    /// Sends `text` as typed.
    void textInput(const QString &text);
    /// A key of the local keyboard; false when the terminal has nothing to send for it.
    bool keyInput(int qtKey, Qt::KeyboardModifiers modifiers, const QString &text);
    /// Sends `text` as pasted: bracketed while the program asked for that.
    void paste(const QString &text);

    /// The view laid out for `columns` × `rows` cells of the given pixel size. The screen takes
    /// the new size when both are at least 1; the resize handler hears every layout.
    void resize(int columns, int rows, int cellWidth, int cellHeight);
    void setResizeHandler(ResizeHandler handler) { m_onResize = std::move(handler); }
    int viewWidth() const { return m_columns; }
    int viewHeight() const { return m_rows; }

    const TerminalModes &modes() const;
    bool bracketedPasteMode() const { return modes().bracketedPaste; }

    /// Whether a full-screen program uses the alternate screen (it has no scrollback).
    bool isUsingAltBuffer() const { return m_altScreen; }
    /// Lines of the active buffer: the scrollback and the screen, or the alternate screen.
    int lineCount() const;
    /// The line number of the active buffer's first line. Numbers stay with their lines while
    /// lines scroll off, so a place kept as a number follows the text.
    qint64 firstLineNumber() const;
    int scrollbackSize() const;
    /// Line `index` of the active buffer (0 the oldest); empty outside.
    void readLine(int index, TerminalLine &into) const;
    QString lineText(int index) const;
    /// The text of a range of the active buffer, lines joined by "\n", trailing blanks dropped.
    QString textInRange(const TerminalRange &range) const;
    /// The cursor on the screen (row 0 the screen's top).
    int cursorRow() const { return m_cursorRow; }
    int cursorColumn() const { return m_cursorColumn; }
    bool cursorVisible() const { return m_cursorVisible; }
    /// The program asked for the whole screen in reverse video (light background).
    bool isScreenReversed() const { return m_screenReversed; }
    QString title() const { return m_title; }

    /// What changed since the last call.
    TerminalDamage takeDamage();

    /// How many lines the view is scrolled back from the bottom.
    int scrollOffset() const { return m_scrollOffset; }
    /// A user's scroll by `lines` (positive: back into the scrollback). Refused while the
    /// alternate screen is in use; false when the position did not move.
    bool scrollBy(int lines);

    /// CSI 3 J: the scrollback goes; the screen and the cursor stay as they are.
    void eraseScrollbackOnly();

    /// Asked for every clipboard write of the remote program.
    void setClipboardWritePermission(PermissionCheck check) { m_permission = std::move(check); }
    /// The clipboard; by default the system's.
    void setClipboardWriter(TerminalClipboardWriter writer) { m_writer = std::move(writer); }
    /// A write that waits for the user's consent, and one that reached the clipboard.
    void setClipboardWriteBlockedHandler(ClipboardNotice notice)
    {
        m_onBlocked = std::move(notice);
    }
    void setClipboardWrittenHandler(ClipboardNotice notice) { m_onWritten = std::move(notice); }

Q_SIGNALS:
    /// Damage waits to be taken (once until takeDamage()).
    void contentChanged();
    void modesChanged();
    void altBufferChanged(bool inUse);
    void titleChanged(const QString &title);
    void bell();

private:
    struct Emulator;
    friend struct Emulator;
    friend struct QuorvaneTerminalScreenCallbacks;

    void feed(QByteArrayView bytes);
    void handleClipboardRequest(const OscClipboardRequest &request);
    void writeClipboard(const QString &text);
    void sendOutput(const QString &text);
    void markRows(int from, int to);
    void markAll();

    std::unique_ptr<Emulator> m_emulator;
    int m_columns = kDefaultColumns;
    int m_rows = kDefaultRows;
    bool m_altScreen = false;
    int m_cursorRow = 0;
    int m_cursorColumn = 0;
    bool m_cursorVisible = true;
    bool m_screenReversed = false;
    QString m_title;
    int m_scrollOffset = 0;

    TerminalDamage m_damage;
    bool m_damageAnnounced = false;
    /// Output written while a write runs (from a handler it called), read after it.
    QByteArray m_pendingWrite;
    bool m_writing = false;

    OutputHandler m_output;
    ResizeHandler m_onResize;
    PermissionCheck m_permission;
    TerminalClipboardWriter m_writer;
    ClipboardNotice m_onBlocked;
    ClipboardNotice m_onWritten;
};
