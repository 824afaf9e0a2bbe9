/*
 * Computes RGBA pictures straight into the caller's memory: a background, a moving box or light,
 * and a small cursor. A background pixel depends only on its position, the image size and the
 * scene, so painting a rectangle of background again erases whatever was drawn there. The box's
 * place and colour follow from the frame number alone, so no state is kept between frames.
 */
#include "FramePainter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace quorvane::core {

namespace {

constexpr int kCheckerShift = 6; // 64-pixel squares

void putPixel(uint8_t *at, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    at[0] = r;
    at[1] = g;
    at[2] = b;
    at[3] = a;
}

/// Travels 0 … span and back, `step` a frame.
int bounce(uint64_t frame, int step, int span)
{
    // With no room to travel the box stays at 0, which also keeps the remainder below from
    // dividing by zero.
    if (span <= 0)
        return 0;
    const uint64_t period = uint64_t(span) * 2;
    const auto at = int((frame * uint64_t(step)) % period);
    // With span 10 and step 3, frame 3 stands at 9; frame 4 has gone 12 of the period's 20 and is
    // on its way back at 8.
    return at <= span ? at : int(period) - at;
}

} // namespace

namespace FramePainter {

namespace {

/// The camera's scene: a warm wall lit from above, darker toward the floor, with soft stripes.
void paintCameraBackground(uint8_t *pixels, FrameSize size, const FrameRect &rect)
{
    // The rectangle is clipped to the image here and at the loop starts, so one that is empty or
    // lies outside paints nothing.
    const int right = std::min(rect.x + rect.width, size.width);
    const int bottom = std::min(rect.y + rect.height, size.height);
    // At least 1, as this divides below and an image one pixel high would give 0.
    const int h = std::max(size.height - 1, 1);
    const int w = std::max(size.width - 1, 1);
    for (int y = std::max(rect.y, 0); y < bottom; ++y) {
        const int light = 200 - y * 120 / h; // 200 at the top, 80 at the bottom
        // Bands of 32 rows, every second one 8 darker.
        const int stripe = ((y >> 5) & 1) != 0 ? 8 : 0;
        uint8_t *row = pixels + (std::size_t(y) * size.width) * 4;
        for (int x = std::max(rect.x, 0); x < right; ++x) {
            // Darker toward the left and right edges, as a lens shows it.
            const int edge = std::abs(2 * x - w) * 40 / w;
            // At the darkest, in a bottom corner, this is 80 - 40 - 8 = 32, so the cast to a byte
            // does not wrap.
            const int v = std::max(light - edge - stripe, 0);
            putPixel(row + std::size_t(x) * 4, uint8_t(v), uint8_t(v * 3 / 4), uint8_t(v / 2));
        }
    }
}

} // namespace

void paintBackground(uint8_t *pixels, FrameSize size, const FrameRect &rect, FrameScene scene)
{
    if (scene == FrameScene::camera) {
        paintCameraBackground(pixels, size, rect);
        return;
    }
    const int right = std::min(rect.x + rect.width, size.width);
    const int bottom = std::min(rect.y + rect.height, size.height);
    for (int y = std::max(rect.y, 0); y < bottom; ++y) {
        // Green runs from 0 in the top row to 255 in the bottom one, and red likewise from left to
        // right.
        const auto green = uint8_t(y * 255 / std::max(size.height - 1, 1));
        uint8_t *row = pixels + (std::size_t(y) * size.width) * 4;
        for (int x = std::max(rect.x, 0); x < right; ++x) {
            const auto red = uint8_t(x * 255 / std::max(size.width - 1, 1));
            // The parity of the two square numbers picks the shade: at (64, 0) the sum is 1, dark;
            // at (64, 64) it is 2, light.
            const bool dark = (((x >> kCheckerShift) + (y >> kCheckerShift)) & 1) != 0;
            putPixel(row + std::size_t(x) * 4, red, green, dark ? 0x50 : 0x70);
        }
    }
}

FrameRect boxOf(uint64_t frame, FrameSize size)
{
    FrameRect box;
    // An eighth of the image but at least 8 pixels, and never wider than the image, so the box
    // fits even a tiny one. At 1280×720 it is 160×90 and moves 5 and 4 pixels a frame; in frame
    // 300 it stands at x = 2240 - 1500 = 740 and y = 1260 - 1200 = 60.
    box.width = std::min(std::max(size.width / 8, 8), size.width);
    box.height = std::min(std::max(size.height / 8, 8), size.height);
    box.x = bounce(frame, std::max(size.width / 240, 1), size.width - box.width);
    box.y = bounce(frame, std::max(size.height / 180, 1), size.height - box.height);
    return box;
}

void paintBox(
    uint8_t *pixels, FrameSize size, const FrameRect &box, uint64_t frame, FrameScene scene)
{
    // Nothing is clipped in this function beyond the empty box: the box must lie inside the image,
    // as the one from boxOf() does.
    if (box.width <= 0 || box.height <= 0)
        return;
    const std::size_t stride = std::size_t(size.width) * 4;
    if (scene == FrameScene::camera) {
        // A round light in the box: inside the inscribed ellipse, white to yellow.
        const double rx = box.width / 2.0;
        const double ry = box.height / 2.0;
        for (int y = 0; y < box.height; ++y) {
            uint8_t *row = pixels + std::size_t(box.y + y) * stride + std::size_t(box.x) * 4;
            // The added 0.5 measures from the pixel's centre, which keeps the ellipse symmetric in
            // its box.
            const double dy = (y + 0.5 - ry) / ry;
            for (int x = 0; x < box.width; ++x) {
                const double dx = (x + 0.5 - rx) / rx;
                const double d = dx * dx + dy * dy;
                // Only blue fades, from 255 near the centre to 55 at the rim. Pixels outside the
                // ellipse keep the background.
                if (d <= 1.0)
                    putPixel(row + std::size_t(x) * 4, 255, 255, uint8_t(255 - d * 200));
            }
        }
        return;
    }
    uint8_t *first = pixels + std::size_t(box.y) * stride + std::size_t(box.x) * 4;
    // The colour factors wrap at 256, so the colour changes from frame to frame without a limit on
    // the frame number.
    for (int x = 0; x < box.width; ++x)
        putPixel(first + std::size_t(x) * 4, uint8_t(frame * 5), uint8_t(frame * 3 + 85),
            uint8_t(frame * 7 + 170));
    // The box has one colour, so its first row is copied to the others.
    for (int y = 1; y < box.height; ++y)
        std::memcpy(first + std::size_t(y) * stride, first, std::size_t(box.width) * 4);
}

} // namespace FramePainter

const CursorImage &demoCursor()
{
    // Never destroyed, like the core: a worker may still post it while the process exits.
    static const CursorImage &cursor = *new CursorImage([] {
        // All bytes start at 0, alpha included, so what the triangle leaves out is transparent.
        CursorImage image {"1", 0, 0, 32, 32, std::vector<uint8_t>(32 * 32 * 4, 0)};
        // A right triangle with its tip at the hot spot: white edge, black inside.
        constexpr int kHeight = 20;
        for (int y = 0; y < kHeight; ++y) {
            // The width grows by one pixel every two rows: 1 in row 0, 10 in row 19.
            const int width = y / 2 + 1;
            for (int x = 0; x < width; ++x) {
                const bool edge = x == 0 || x == width - 1 || y == kHeight - 1;
                const uint8_t shade = edge ? 255 : 0;
                putPixel(image.colors.data() + std::size_t(y * 32 + x) * 4, shade, shade, shade);
            }
        }
        return image;
    }());
    return cursor;
}

} // namespace quorvane::core
