/// Constants of the window layout shared by the views.
#pragma once

#include <array>

#include <QMargins>
#include <QSize>

inline constexpr double kWindowBorderWidth = 0.0;
/// Offset step between windows placed by the frame restore.
inline constexpr double kNewWindowOffset = 56.0;
inline constexpr QMargins kDragToResizeAreaPadding {0, 0, 0, 0};
inline constexpr double kResizeEdgeSize = 5.0;
inline constexpr int kTabBarHeight = 28;

/// Window edges where dragging resizes a window.
enum class ResizeEdge { TopLeft, Top, TopRight, Left, Right, BottomLeft, Bottom, BottomRight };
inline constexpr std::array<ResizeEdge, 3> kWindowManagerEnableResizeEdges
    = {ResizeEdge::TopLeft, ResizeEdge::Top, ResizeEdge::TopRight};
inline constexpr std::array<ResizeEdge, 3> kSubWindowManagerEnableResizeEdges
    = {ResizeEdge::TopLeft, ResizeEdge::Top, ResizeEdge::TopRight};

/// The home page of the incoming-only build, until that page stores its rendered size.
inline constexpr QSize kIncomingOnlyHomeSize {280, 300};
inline constexpr QSize kIncomingOnlySettingsSize {768, 600};
