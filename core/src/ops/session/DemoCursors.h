/// The shapes of the demo peer's cursor: the arrow it starts with and others of several sizes
/// and hot spots (a text beam, a crosshair, a small dot, a large ring with its hot spot in a
/// corner), each under its own id. Pure.
#pragma once

#include <string_view>
#include <vector>

#include "FramePainter.h"

namespace quorvane::core {

/// Every shape, the starting arrow first.
const std::vector<CursorImage> &demoCursors();
/// The shape kept under `id`, or null.
const CursorImage *findDemoCursor(std::string_view id);

} // namespace quorvane::core
