/*
 * Drives one QWidget window through the WindowManager interface: calls act on the widget directly,
 * and an event filter on it turns closing, activation and state changes into signals. Some
 * settings are kept in members beside the widget, and the filter and later calls read them. Window
 * flags go through setFlag(), which brings a shown window back after the change, and focus goes
 * through setFocused(), which emits only when the value differs.
 */
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include "platform/WindowManager.h"

namespace {

class WidgetWindowManager : public WindowManager
{
public:
    // The window is held as a plain pointer and used without a null check, so it must exist and
    // outlive the calls made here.
    explicit WidgetWindowManager(QWidget *window)
        : m_window(window)
    {
        m_window->installEventFilter(this);
    }

    void waitUntilReadyToShow(const Options &options, std::function<void()> onReady) override
    {
        // Only these three state bits are cleared, and before the resize, so that the size applies
        // to a normal window.
        m_window->setWindowState(m_window->windowState()
            & ~(Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized));
        if (options.size)
            m_window->resize(*options.size);
        // Comes after the resize because center() works from the window's present size.
        if (options.center)
            center();
        if (options.alwaysOnTop)
            setAlwaysOnTop(*options.alwaysOnTop);
        setBackgroundColor(options.backgroundColor);
        setFlag(Qt::Tool, options.skipTaskbar);
        setTitleBarStyle(options.titleBarStyle);
        // Runs from the event loop after this call has returned, and not at all if the window is
        // destroyed first.
        if (onReady)
            QTimer::singleShot(0, m_window, std::move(onReady));
    }

    void show() override
    {
        // A plain show() would leave a minimized window minimized.
        if (m_window->isMinimized())
            m_window->showNormal();
        else
            m_window->show();
    }
    void hide() override { m_window->hide(); }
    void focus() override
    {
        m_window->raise();
        m_window->activateWindow();
        // Recorded at once; a WindowActivate event that follows finds the value unchanged and
        // emits nothing more.
        setFocused(true);
    }
    void minimize() override { m_window->showMinimized(); }
    void maximize() override { m_window->showMaximized(); }
    void restore() override { m_window->showNormal(); }
    void setFullScreen(bool fullScreen) override
    {
        // Leaving full screen touches only a full-screen window, so passing false does not undo a
        // maximized one.
        if (fullScreen)
            m_window->showFullScreen();
        else if (m_window->isFullScreen())
            m_window->showNormal();
    }
    void setOpacity(double opacity) override
    {
        m_opacity = opacity;
        m_window->setWindowOpacity(opacity);
    }
    void setTitle(const QString &title) override { m_window->setWindowTitle(title); }
    void setAlwaysOnTop(bool onTop) override { setFlag(Qt::WindowStaysOnTopHint, onTop); }
    void setResizable(bool resizable) override
    {
        m_resizable = resizable;
        if (resizable) {
            // A fixed size sets both the minimum and the maximum, so both limits have to be
            // lifted.
            m_window->setMinimumSize(0, 0);
            m_window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        } else {
            m_window->setFixedSize(m_window->size());
        }
    }
    void setTitleBarStyle(TitleBarStyle style) override
    {
        m_titleBarStyle = style;
        setFlag(Qt::FramelessWindowHint, style == TitleBarStyle::Hidden);
    }
    void setBackgroundColor(const QColor &color) override
    {
        // What the window shows before its page paints; a widget window paints its own
        // background, so a transparent colour leaves the page's.
        if (color.alpha() == 255) {
            QPalette palette = m_window->palette();
            palette.setColor(QPalette::Window, color);
            m_window->setPalette(palette);
        }
    }
    void setPreventClose(bool prevent) override { m_preventClose = prevent; }
    void setFrame(const QRect &frame) override
    {
        // A window that is not resizable keeps the fixed size it is given.
        if (m_resizable)
            m_window->resize(frame.size());
        else
            m_window->setFixedSize(frame.size());
        m_window->move(frame.topLeft());
    }
    void center() override
    {
        // Uses the frame with its decorations. In a work area of 1920x1040 at (0, 0), an 800x600
        // frame lands at (560, 220).
        QRect frame = m_window->frameGeometry();
        frame.moveCenter(workAreaUnderPointer().center());
        m_window->move(frame.topLeft());
    }
    void setSizeAndAlignment(const QSize &size, Alignment alignment) override
    {
        if (m_resizable) {
            m_window->resize(size);
        } else {
            m_window->setFixedSize(size);
        }
        const QRect area = workAreaUnderPointer();
        // Placed by the requested size: 300 pixels wide at the top right of an area whose last
        // column is 1919 gives a left edge of 1620.
        QRect frame(QPoint(), size);
        if (alignment == Alignment::TopRight)
            frame.moveTopRight(area.topRight());
        else
            frame.moveCenter(area.center());
        m_window->move(frame.topLeft());
    }
    void close() override
    {
        // Cleared first, or the event filter would turn this close into another closeRequested().
        // It stays cleared until setPreventClose(true) is called again.
        m_preventClose = false;
        m_window->close();
    }

    double opacity() const override { return m_opacity; }
    QString title() const override { return m_window->windowTitle(); }
    QRect frame() const override { return m_window->geometry(); }
    bool isVisible() const override { return m_window->isVisible() && !m_window->isMinimized(); }
    bool isMinimized() const override { return m_window->isMinimized(); }
    bool isMaximized() const override { return m_window->isMaximized(); }
    bool isFullScreen() const override { return m_window->isFullScreen(); }
    bool isAlwaysOnTop() const override
    {
        return m_window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    }
    bool isResizable() const override { return m_resizable; }
    bool isFocused() const override { return m_focused; }
    TitleBarStyle titleBarStyle() const override { return m_titleBarStyle; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::Close:
            if (m_preventClose) {
                // The event is both ignored and filtered out: the widget never handles it and the
                // window stays open until the receiver of closeRequested() calls close().
                event->ignore();
                Q_EMIT closeRequested();
                return true;
            }
            break;
        case QEvent::WindowActivate:
            setFocused(true);
            break;
        case QEvent::WindowDeactivate:
            setFocused(false);
            break;
        case QEvent::WindowStateChange: {
            // The event carries the old state and the widget already has the new one. Each bit is
            // compared by itself, so a change that touches neither, such as entering full screen
            // from normal, emits nothing.
            const auto *change = static_cast<QWindowStateChangeEvent *>(event);
            const Qt::WindowStates now = m_window->windowState();
            if (change->oldState().testFlag(Qt::WindowMinimized)
                != now.testFlag(Qt::WindowMinimized))
                Q_EMIT minimizedChanged(now.testFlag(Qt::WindowMinimized));
            if (change->oldState().testFlag(Qt::WindowMaximized)
                != now.testFlag(Qt::WindowMaximized))
                Q_EMIT maximizedChanged(now.testFlag(Qt::WindowMaximized));
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    void setFlag(Qt::WindowType flag, bool on)
    {
        // Leaving early spares a shown window the hide and show when the flag already has this
        // value.
        if (m_window->windowFlags().testFlag(flag) == on)
            return;
        // Must be read before the flag changes, since the change itself hides the window.
        const bool wasVisible = m_window->isVisible();
        m_window->setWindowFlag(flag, on);
        if (wasVisible)
            m_window->show(); // changing flags hides a shown window
    }

    void setFocused(bool focused)
    {
        if (focused == m_focused)
            return;
        m_focused = focused;
        Q_EMIT focusChanged(focused);
    }

    QWidget *m_window;
    double m_opacity = 1.0;
    bool m_resizable = true;
    bool m_preventClose = false;
    bool m_focused = false;
    TitleBarStyle m_titleBarStyle = TitleBarStyle::Normal;
};

} // namespace

QRect WindowManager::workAreaUnderPointer()
{
    // No screen is found when the pointer is outside them all; then the primary screen serves, and
    // a fixed 1280x720 area when there is none.
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 720);
}

std::unique_ptr<WindowManager> createWidgetWindowManager(QWidget *window)
{
    return std::make_unique<WidgetWindowManager>(window);
}
