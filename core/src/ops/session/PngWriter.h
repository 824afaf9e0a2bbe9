/// Writes an RGBA image as a PNG file image: 8-bit RGBA, no interlacing, the pixel rows in
/// uncompressed deflate blocks (the demo peer's screenshots need no compression). Pure function.
#pragma once

#include <cstdint>
#include <vector>

#include "FramePainter.h"

namespace quorvane::core {

/// `rgba` holds `size.bytes()` bytes, rows without gaps; empty for an empty or mismatched image.
std::vector<uint8_t> encodePng(const std::vector<uint8_t> &rgba, FrameSize size);

} // namespace quorvane::core
