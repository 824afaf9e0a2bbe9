/// The window-wide side of the title bar: it follows the window's frame events into the
/// window state (focus, minimized, maximized) and saves the frame, keeps the time of the last
/// tap on a bar (a double tap maximizes), moves, minimizes and maximizes the window, and carries
/// out every close request. A main window saves its frame and hides; a session window asks its
/// page, drops its tabs, hides and tells the main window "hide". One per window, kept in the
/// window's registry so it outlives rebuilds of the bar; each new bar hands it its settings.
#pragma once

#include <functional>
#include <limits>

#include <QFuture>
#include <QObject>
#include <QPointer>

class DesktopTabController;
class Timer;
class WindowContext;
class QWidget;

class DesktopTabState : public QObject
{
    Q_OBJECT

public:
    /// The window's state, made on first use.
    static DesktopTabState &of(WindowContext &context);

    explicit DesktopTabState(WindowContext &context);

    /// What the window's current bar offers and asks.
    void setBar(DesktopTabController *tabs, bool showMaximize,
        std::function<QFuture<bool>()> onWindowCloseButton);
    /// The window's top-level widget: its moves and resizes are saved.
    void attachWindow(QWidget *window);

    /// The main, installer and connection-manager windows (tab kinds main and cm).
    bool isMainWindow() const;
    DesktopTabController *tabs() const { return m_tabs; }
    /// Whether maximizing is offered now: not in a build that only takes incoming connections
    /// while its home tab is selected.
    bool canMaximize() const;

    void minimize();
    /// Maximizes or restores the window; the new maximized state, also told to the window state.
    bool toggleMaximize();
    /// Starts the system's move of the window with the pointer; false where the system cannot
    /// (the bar then moves the window itself).
    bool startDragging();
    /// A tap on the bar's free area: a second tap within the system's double-click time
    /// toggles maximizing. True when it did.
    bool tap();

    /// The close button: asks the page (when the bar has a question), then closes the window.
    void requestClose();
    /// On the next turn, asks the window to close as the system would; the request comes back
    /// as the window's close event.
    void closeWindow();
    /// The close procedure, run for every close request of the window. Finishes when done.
    QFuture<void> onCloseRequested();

    /// Saves the window's frame (with `flush`, written at once).
    QFuture<void> saveFrame(bool flush);

private:
    void onFocusChanged(bool focused);
    void onMinimizedChanged(bool minimized);
    void onMaximizedChanged(bool maximized);
    void checkMaximized();
    QFuture<void> closeMainWindow();
    QFuture<void> closeSubWindow();
    bool eventFilter(QObject *watched, QEvent *event) override;

    WindowContext &m_context;
    QPointer<DesktopTabController> m_tabs;
    bool m_showMaximize = true;
    std::function<QFuture<bool>()> m_onWindowCloseButton;
    QPointer<QWidget> m_window;
    /// The last tap on a bar of this window, in milliseconds since the epoch.
    qint64 m_lastTapMs = std::numeric_limits<qint64>::min() / 2;
    bool m_closing = false;
};
