/// Draws the demo peer's view of the input it received over a frame: a ring where the mouse was
/// sent and a line of typed text, in a small built-in font. Pure functions.
#pragma once

#include <string>

#include "FramePainter.h"

namespace quorvane::core::OverlayPainter {

/// A ring around (x, y), in frame coordinates; answers the rectangle it may touch (clipped).
FrameRect paintPointer(uint8_t *pixels, FrameSize size, int x, int y);
/// The text on a dark band along the frame's bottom edge; answers the band (clipped).
FrameRect paintText(uint8_t *pixels, FrameSize size, const std::string &text);

} // namespace quorvane::core::OverlayPainter
