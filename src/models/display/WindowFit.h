/// The geometry of fitting a session window to the peer's display: the outer frame that shows
/// the display at the canvas scale with nothing to scroll and no empty margin, centred on the
/// window's current frame and kept inside the work area of its screen.
///
/// One unit throughout: Qt's logical (device-independent) pixels. Window frames, screens, work
/// areas and the view are all measured in it, so the screen's scale factor never enters; the
/// device pixel ratio reaches the result only through the canvas scale (1 / ratio for the
/// "original" view style, so a remote pixel takes one physical pixel). Pure functions.
#pragma once

#include <optional>

#include <QList>
#include <QRectF>
#include <QSize>
#include <QSizeF>

namespace windowfit {

/// Decorations and view margins assumed while judging the menu entry in full screen, where
/// neither can be measured: a typical title bar and border, and the tab bar that comes back.
inline constexpr QSizeF kFullscreenDecorations {16, 9};
inline constexpr QSizeF kFullscreenViewMargins {0, 28};
/// A fitted window smaller than this in either direction is not worth offering.
inline constexpr double kMinFittedExtent = 300;

/// One screen of this machine: its frame and its work area (the frame less task bars).
struct Screen {
    QRectF frame;
    QRectF workArea;
};

struct Input {
    QRectF windowFrame; ///< the window's outer frame, decorations included
    QSizeF windowSize; ///< the window's content (client) area
    QRectF workArea; ///< of the screen that holds the window
    QSize display; ///< the peer's display, in its own pixels
    double canvasScale = 1; ///< logical pixels per remote pixel
    QSizeF viewMargins; ///< what the page adds around the picture: borders, tab bar
    /// Judged for the menu while in full screen: the assumed decorations and margins apply.
    bool fullscreenMenu = false;
};

/// The fitted outer frame, or none when the window cannot be fitted: its frame is smaller than
/// its content (a measurement that cannot be trusted), the fit is below 300 in either
/// direction, or it does not fit the work area.
std::optional<QRectF> fittedFrame(const Input &input);

/// The screen that holds most of `windowFrame`; the one nearest its centre when it overlaps
/// none; none without screens.
std::optional<Screen> screenHolding(const QList<Screen> &screens, const QRectF &windowFrame);

} // namespace windowfit
