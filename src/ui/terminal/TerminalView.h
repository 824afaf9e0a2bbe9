/// The view of one terminal tab: paints the emulator's screen and scrollback in the dark theme
/// (13 px monospace, line height 1.2) with a block cursor, lays the emulator out in whole cells
/// inside its padding, and sits between the user and the emulator: keys (the copy shortcut, the
/// shortcut table, then the emulator's keys), mouse reports in the remote program's modes
/// (drags, wheel, buttons) and, when the mouse is not reported, a local selection anchored to
/// the text with a 50 ms auto-scroll past the edges. GUI thread.
#pragma once

#include <functional>
#include <optional>

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include "models/terminal/QuorvaneTerminal.h"
#include "models/terminal/TerminalCopyShortcut.h"
#include "models/terminal/TerminalMouseReport.h"

class Clock;
class QuorvaneTerminal;
class TerminalSelection;
class Timer;

class TerminalView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kFontPixelSize = 13;
    static constexpr double kLineHeight = 1.2;
    static constexpr auto kAutoScrollInterval = std::chrono::milliseconds(50);
    /// New output repaints at most this often: a flood of output costs a frame's paint, not
    /// one per chunk.
    static constexpr auto kFrameInterval = std::chrono::milliseconds(16);

    TerminalView(QuorvaneTerminal &terminal, TerminalSelection &selection, Clock &clock,
        QWidget *parent = nullptr);
    ~TerminalView() override;

    /// The families the text is drawn with: the preferred monospace fonts this machine has,
    /// in order of preference, then the generic ones.
    static QStringList fontFamilies();

    void setPadding(const QMargins &padding);
    const QMargins &padding() const { return m_padding; }
    /// Right click.
    void setSecondaryTapAction(std::function<void()> action) { m_secondaryTap = std::move(action); }
    int cellWidth() const { return m_cellWidth; }
    int cellHeight() const { return m_cellHeight; }
    /// How many times the view was painted.
    int paintCount() const { return m_paints; }

    /// The cell under a point of the view (clamped to the screen).
    TerminalCellPos cellAt(const QPoint &position) const;
    /// The place in the active buffer under a point of the view.
    TerminalPoint pointAt(const QPoint &position) const;
    /// The drag's auto-scroll direction: -1 up, 0 none, 1 down.
    int autoScrollDirection() const { return m_scrollDirection; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    bool event(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void layoutTerminal();
    void onContentChanged();
    void sendReport(const QString &report);
    /// The drag reporter: a primary press while the program tracks drags.
    bool reportDown(QMouseEvent *event);
    bool reportMove(QMouseEvent *event);
    bool reportEnd(QMouseEvent *event);
    void cancelReporter();
    /// The local selection drag.
    void startSelection(const QPoint &position);
    void setScrollDirection(int direction);
    void scrollSelection(bool scroll = true);
    void clearSelectionDrag();
    int topLineIndex() const;

    QPointer<QuorvaneTerminal> m_terminal;
    QPointer<TerminalSelection> m_selection;
    TerminalKeyHandler m_copyHandler;
    QList<TerminalShortcut> m_shortcuts;
    std::function<void()> m_secondaryTap;
    QFont m_font;
    QFont m_boldFont;
    int m_cellWidth = 8;
    int m_cellHeight = 16;
    int m_ascent = 12;
    QMargins m_padding {5, 2, 5, 2};
    int m_paints = 0;

    // Drag reporter.
    bool m_reporting = false;
    bool m_pressReported = false;
    bool m_tracking = false;
    TerminalCellPos m_lastReported;

    // Selection drag.
    bool m_selecting = false;
    TerminalPoint m_anchor;
    bool m_anchorInAltBuffer = false;
    QPoint m_lastLocal;
    bool m_scrolled = false;
    int m_scrollDirection = 0;
    Timer *m_autoScroll; // child
    Timer *m_frame; // child: the next repaint for new output
    int m_wheelRemainder = 0;
};
