/// Fits a remote-desktop window to the peer's current display ("Adjust Window"): offered while
/// the view style is "original" and the window holds one remote tab, and run after a resolution
/// change. Made by the display menu from the session and the window it sits in; lives as long
/// as the menu. GUI thread. The geometry is windowfit::fittedFrame, in Qt's logical pixels.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QRect>

#include "models/display/WindowFit.h"

class FFI;
class WindowFitHost;

class ScreenAdjustor : public QObject
{
    Q_OBJECT

public:
    /// How long leaving full screen takes before the window can be measured again.
    static constexpr std::chrono::milliseconds kLeaveFullscreenDelay {700};

    ScreenAdjustor(FFI &ffi, WindowFitHost &host, std::function<void()> leaveFullscreen,
        QObject *parent = nullptr);

    /// Whether the menu offers the fit: view style "original", one remote tab, and a fitted
    /// frame exists.
    QFuture<bool> isWindowCanBeAdjusted();
    /// Leaves full screen, then gives the window the fitted frame and clears its maximized
    /// flag; does nothing when no frame fits.
    QFuture<void> doAdjustWindow();
    /// None when the window cannot be asked.
    std::optional<bool> isWindowMaximized() const;
    /// Re-reads the screen that holds the window; false (logged) when there is none.
    bool updateScreen();

    /// The fitted frame for the current window and screen; `forMenu` judges a window in full
    /// screen with the decorations it will get back.
    std::optional<QRect> adjustedWindowFrame(bool forMenu = false) const;

private:
    QPointer<FFI> m_ffi;
    WindowFitHost &m_host;
    std::function<void()> m_leaveFullscreen;
    std::optional<windowfit::Screen> m_screen;
};
