/// A saved window frame: size, position, and whether the window was maximized or full screen.
/// Every field may be absent. Stored as a JSON object text whose keys keep their order.
#pragma once

#include <optional>

#include <QString>

struct LastWindowPosition {
    std::optional<double> width;
    std::optional<double> height;
    /// The left and the top edge.
    std::optional<double> offsetWidth;
    std::optional<double> offsetHeight;
    std::optional<bool> isMaximized;
    std::optional<bool> isFullscreen;

    /// The frame a text holds; none for the empty text, and none (logged) for a text that is no
    /// such frame.
    static std::optional<LastWindowPosition> loadFromString(const QString &text);
    /// {"width", "height", "offsetWidth", "offsetHeight", "isMaximized", "isFullscreen"} in this
    /// order; absent values as null, numbers with a fraction part (1280.0).
    QString toString() const;

    bool hasPosition() const { return offsetWidth && offsetHeight; }
    bool hasSize() const { return width && height; }

    bool operator==(const LastWindowPosition &) const = default;
};
