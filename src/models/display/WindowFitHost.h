/// What fitting a session window needs of the window and the screens: the window's outer
/// frame and content size, the screens, setting the frame, the maximized state. All in Qt's
/// logical pixels. The window layer implements it over its widget and QScreen; tests hand in
/// a double. GUI thread.
#pragma once

#include <optional>

#include <QList>
#include <QRect>
#include <QRectF>
#include <QSizeF>

#include "models/display/WindowFit.h"

class WindowFitHost
{
public:
    virtual ~WindowFitHost() = default;

    /// The outer frame, decorations included; none while the window is hidden.
    virtual std::optional<QRectF> windowFrame() const = 0;
    /// The content (client) area's size.
    virtual QSizeF windowSize() const = 0;
    virtual QList<windowfit::Screen> screens() const = 0;
    /// Gives the window this outer frame; false when the window refused.
    virtual bool setWindowFrame(const QRect &frame) = 0;
    /// None when the window cannot be asked.
    virtual std::optional<bool> isMaximized() const = 0;
};
