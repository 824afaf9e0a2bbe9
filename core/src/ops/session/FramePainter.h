/// Draws the demo peer's screens, its camera and its cursor. A screen is a fixed background with a
/// box that moves a step per frame, so one frame differs from the one before only in two small
/// rectangles: repainting a frame costs little even at 3840×2160. The camera is a different
/// picture on the same plan (a warm, lit scene with a round light wandering over it), so a
/// camera view is never mistaken for a screen. Pure functions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorvane::core {

struct FrameSize {
    int width = 0;
    int height = 0;
    bool operator==(const FrameSize &) const = default;
    std::size_t bytes() const { return std::size_t(width) * std::size_t(height) * 4; }
};

struct FrameRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// What a frame shows.
enum class FrameScene { screen, camera };

/// The size of the demo peer's one camera.
inline constexpr FrameSize kCameraSize {1280, 720};

namespace FramePainter {

/// Paints the background into `rect` of an RGBA image (4 bytes a pixel, rows without gaps).
void paintBackground(
    uint8_t *pixels, FrameSize size, const FrameRect &rect, FrameScene scene = FrameScene::screen);
/// Where the moving box stands in frame number `frame`.
FrameRect boxOf(uint64_t frame, FrameSize size);
/// Paints the box of frame number `frame`, in that frame's colour; the camera's is a round
/// light over the background.
void paintBox(uint8_t *pixels, FrameSize size, const FrameRect &box, uint64_t frame,
    FrameScene scene = FrameScene::screen);

} // namespace FramePainter

/// A cursor image as the session stream carries it.
struct CursorImage {
    std::string id;
    int hotx = 0;
    int hoty = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> colors; ///< RGBA, width × height
};

/// The demo peer's one cursor: a 32×32 arrow with its hot spot at the tip.
const CursorImage &demoCursor();

} // namespace quorvane::core
