/// Where the program's window opens and how big its frame is on a monitor's DPI. Work areas and
/// positions are signed 64-bit: a monitor left of or above the primary one has negative
/// coordinates, and their sums must not wrap. Qt-free and Win32-free.
#pragma once

#include <cstdint>
#include <optional>

namespace runner {

struct Point64 {
    int64_t x = 0;
    int64_t y = 0;
    bool operator==(const Point64 &) const = default;
};

struct Size64 {
    int64_t width = 0;
    int64_t height = 0;
    bool operator==(const Size64 &) const = default;
};

/// A monitor's area without task bars: left and top inclusive, right and bottom exclusive.
struct WorkArea {
    int64_t left = 0;
    int64_t top = 0;
    int64_t right = 0;
    int64_t bottom = 0;
    bool operator==(const WorkArea &) const = default;
};

/// The work area used when no monitor's can be read.
inline constexpr WorkArea kFallbackWorkArea {0, 0, 1280, 984};

/// The machine's monitors, as the placement asks about them.
class MonitorInfo
{
public:
    virtual ~MonitorInfo() = default;
    /// The work area of the monitor nearest the rectangle (the primary monitor when none is
    /// nearest); nothing when that monitor's information cannot be read.
    virtual std::optional<WorkArea> workAreaNearest(Point64 origin, Size64 size) = 0;
};

/// The work area of the monitor nearest the rectangle, or kFallbackWorkArea.
WorkArea workAreaOfMonitorNearest(MonitorInfo &monitors, Point64 origin, Size64 size);

/// Moves the origin into the work area (not left of or above it), then shrinks the size to fit
/// between the origin and the work area's right and bottom edges (never below 0).
void clampToWorkArea(const WorkArea &area, Point64 &origin, Size64 &size);

struct Placement {
    Point64 origin;
    Size64 size;
    bool operator==(const Placement &) const = default;
};

/// The window's logical frame: 10 pixels into the work area of the monitor nearest (0, 0), 800
/// by 600, fitted into the work area of the monitor nearest that rectangle.
Placement initialPlacement(MonitorInfo &monitors);

/// A frame in the monitor's pixels, within the range a window's coordinates take.
struct FrameRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const FrameRect &) const = default;
};

/// A logical frame scaled by the monitor's DPI (96 is 100 %), each value truncated toward zero
/// and kept within 32 bits.
FrameRect scaleForDpi(const Placement &logical, uint32_t dpi);

} // namespace runner
