#include "DemoCursors.h"

#include <cmath>
#include <functional>

namespace quorvane::core {

namespace {

/// A shape drawn pixel by pixel: `ink` answers the grey level (0 black … 255 white) of the
/// pixel at (x, y), or a negative number where the shape is transparent.
CursorImage drawn(std::string id, int width, int height, int hotx, int hoty,
    const std::function<int(int x, int y)> &ink)
{
    CursorImage image {std::move(id), hotx, hoty, width, height,
        std::vector<uint8_t>(std::size_t(width) * std::size_t(height) * 4, 0)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int grey = ink(x, y);
            if (grey < 0)
                continue;
            uint8_t *pixel = image.colors.data() + (std::size_t(y) * std::size_t(width) + x) * 4;
            pixel[0] = pixel[1] = pixel[2] = uint8_t(grey);
            pixel[3] = 255;
        }
    }
    return image;
}

/// A black stroke with a white rim, so it shows on any background.
int outlined(bool stroke, bool rim)
{
    return stroke ? 0 : rim ? 255 : -1;
}

CursorImage textBeam()
{
    return drawn("2", 9, 20, 4, 10, [](int x, int y) {
        const bool bar = x == 4 || ((y <= 1 || y >= 18) && x >= 2 && x <= 6);
        const bool rim = std::abs(x - 4) <= 1 || ((y <= 2 || y >= 17) && x >= 1 && x <= 7);
        return outlined(bar, rim);
    });
}

CursorImage crosshair()
{
    return drawn("3", 48, 48, 24, 24, [](int x, int y) {
        const bool gap = std::abs(x - 24) < 4 && std::abs(y - 24) < 4;
        const bool line = !gap && (x == 24 || y == 24);
        const bool rim = !gap && (std::abs(x - 24) <= 1 || std::abs(y - 24) <= 1);
        return outlined(line, rim);
    });
}

CursorImage smallDot()
{
    return drawn("4", 6, 6, 3, 3, [](int x, int y) {
        const double d = std::hypot(x + 0.5 - 3, y + 0.5 - 3);
        return outlined(d <= 2, d <= 3);
    });
}

CursorImage largeRing()
{
    // Its hot spot sits in the lower right corner: the shape hangs above and left of the point.
    return drawn("65539", 128, 96, 127, 95, [](int x, int y) {
        const double d = std::hypot(x + 0.5 - 64, y + 0.5 - 48);
        const bool corner = x >= 120 && y >= 88;
        return outlined(std::abs(d - 40) <= 2 || corner, std::abs(d - 40) <= 4);
    });
}

} // namespace

const std::vector<CursorImage> &demoCursors()
{
    // Never destroyed, like the core: a worker may still post one while the process exits.
    static const std::vector<CursorImage> &shapes = *new std::vector<CursorImage> {
        demoCursor(), textBeam(), crosshair(), smallDot(), largeRing()};
    return shapes;
}

const CursorImage *findDemoCursor(std::string_view id)
{
    for (const CursorImage &shape : demoCursors()) {
        if (shape.id == id)
            return &shape;
    }
    return nullptr;
}

} // namespace quorvane::core
