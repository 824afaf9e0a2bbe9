/// Control of one native window's own frame: show, hide, focus, minimize, size and position,
/// opacity, title, always-on-top, resizability, the title-bar style and whether it may close by
/// itself. The window layer talks to windows only through this, so tests can drive and inspect
/// windows the headless platform cannot show.
#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

class QScreen;
class QWidget;

class WindowManager : public QObject
{
    Q_OBJECT

public:
    enum class TitleBarStyle { Hidden, Normal };
    enum class Alignment { TopRight, Center };

    /// What `waitUntilReadyToShow` applies, in this order: size, centre, always on top,
    /// background, taskbar entry, title-bar style.
    struct Options {
        std::optional<QSize> size;
        bool center = false;
        std::optional<bool> alwaysOnTop;
        QColor backgroundColor = Qt::transparent;
        bool skipTaskbar = false;
        TitleBarStyle titleBarStyle = TitleBarStyle::Hidden;
    };

    using QObject::QObject;

    /// Leaves any fullscreen, maximized or minimized state, applies the options and then runs
    /// `onReady` (if given) on a later turn of the event loop.
    virtual void waitUntilReadyToShow(const Options &options, std::function<void()> onReady) = 0;

    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void focus() = 0;
    virtual void minimize() = 0;
    virtual void maximize() = 0;
    virtual void restore() = 0;
    virtual void setFullScreen(bool fullScreen) = 0;
    virtual void setOpacity(double opacity) = 0;
    virtual void setTitle(const QString &title) = 0;
    virtual void setAlwaysOnTop(bool onTop) = 0;
    virtual void setResizable(bool resizable) = 0;
    virtual void setTitleBarStyle(TitleBarStyle style) = 0;
    virtual void setBackgroundColor(const QColor &color) = 0;
    /// Whether a close request of the user or the system closes the window (false: it only
    /// emits closeRequested and the application decides).
    virtual void setPreventClose(bool prevent) = 0;
    virtual void setFrame(const QRect &frame) = 0;
    /// Centres the window in the work area of the screen under the pointer (the primary
    /// screen when the pointer is on none).
    virtual void center() = 0;
    /// Gives the window `size` and puts it at `alignment` in that same work area.
    virtual void setSizeAndAlignment(const QSize &size, Alignment alignment) = 0;
    /// Closes the window for good.
    virtual void close() = 0;

    virtual double opacity() const = 0;
    virtual QString title() const = 0;
    virtual QRect frame() const = 0;
    virtual bool isVisible() const = 0;
    virtual bool isMinimized() const = 0;
    virtual bool isMaximized() const = 0;
    virtual bool isFullScreen() const = 0;
    virtual bool isAlwaysOnTop() const = 0;
    virtual bool isResizable() const = 0;
    virtual bool isFocused() const = 0;
    virtual TitleBarStyle titleBarStyle() const = 0;

    /// The work area of the screen under the pointer, or of the primary screen.
    static QRect workAreaUnderPointer();

Q_SIGNALS:
    /// The user or the system asked the window to close while closing is prevented.
    void closeRequested();
    void focusChanged(bool focused);
    void minimizedChanged(bool minimized);
    void maximizedChanged(bool maximized);
};

/// The window manager of a Qt top-level widget. It keeps its own record of the properties the
/// headless platform cannot hold (opacity, focus), so tests see what a desktop would.
std::unique_ptr<WindowManager> createWidgetWindowManager(QWidget *window);
