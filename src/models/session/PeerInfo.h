/// What the peer reported about itself and its displays: one PeerInfo per session model, the
/// peer's displays and the resolutions of the one shown, its features and the extra facts about
/// its platform. Plain values; the session model keeps them current.
#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QRect>
#include <QString>

/// One size a display of the peer supports.
struct Resolution {
    int width = 0;
    int height = 0;

    bool operator==(const Resolution &) const = default;
    /// "Resolution(<width>,<height>)".
    QString toString() const;
};

struct Features {
    bool privacyMode = false;
};

struct PeerInfo {
    /// One of the peer's displays. (Nested: the windowing headers of Qt declare a global
    /// `Display` on X11.)
    struct Display {
        Display() = default;
        /// A display at the rectangle's place and of its size.
        Display(const QRect &rect) // NOLINT(google-explicit-constructor): lists of rectangles
            : x(rect.x())
            , y(rect.y())
            , width(rect.width())
            , height(rect.height())
        {
        }
        Display(double x, double y, int width, int height, bool cursorEmbedded = false,
            int originalWidth = -1, int originalHeight = -1, double scale = 1)
            : x(x)
            , y(y)
            , width(width)
            , height(height)
            , cursorEmbedded(cursorEmbedded)
            , originalWidth(originalWidth)
            , originalHeight(originalHeight)
            , scale(scale)
        {
        }

        /// Top-left corner in the peer's desktop coordinates.
        double x = 0;
        double y = 0;
        /// The size of this display's frames.
        int width = 1080;
        int height = 720;
        /// The peer draws the cursor into the frames.
        bool cursorEmbedded = false;
        /// The native resolution; -1 when unknown, 0 and 0 for a virtual display.
        int originalWidth = -1;
        int originalHeight = -1;
        /// Never below 1: the width over the peer's scaled width.
        double scale = 1;

        /// Equal in place, size and cursor; original size and scale are not compared.
        bool operator==(const Display &other) const
        {
            return x == other.x && y == other.y && width == other.width && height == other.height
                && cursorEmbedded == other.cursorEmbedded;
        }
        /// The frames have the native resolution (times the scale).
        bool isOriginalResolution() const;
        /// x and y truncated, with the frames' size.
        QRect rect() const { return QRect(int(x), int(y), width, height); }
    };

    QString version;
    QString username;
    QString hostname;
    QString platform;
    bool sasEnabled = false;
    /// The peer can serve one window per display.
    bool isSupportMultiUiSession = false;
    /// The display shown; -1 while all are shown in one view; 0 until the peer reports.
    int currentDisplay = 0;
    /// The peer's first reported display; where to go when the shown one is unplugged.
    int primaryDisplay = -1;
    QList<Display> displays;
    Features features;
    /// Of the shown display, largest first.
    QList<Resolution> resolutions;
    /// Extra facts about the peer's platform ("is_wayland", "idd_impl", …) as it sent them.
    QJsonObject platformAdditions;
    /// True once peer information was handled.
    bool isSet = false;

    int displaysCount() const { return int(displays.size()); }

    /// Every display while all are shown; else the shown one (none for an unknown index).
    QList<Display> getCurDisplays() const;
    /// The shown display, else the first; none without displays.
    std::optional<Display> tryGetDisplay() const;
    bool cursorEmbedded() const;
    /// The display at `index` (the shown one when none is given), unless that is -1 or unknown.
    std::optional<Display> tryGetDisplayIfNotAllDisplay(std::optional<int> index = {}) const;
    /// Left, top, right and bottom edges of that display.
    std::optional<QRect> getDisplayRect(int index) const;
    /// The display's scale when the index is valid and the scale above 1; else 1.
    double scaleOfDisplay(int index) const;

    bool isWayland() const;
    /// True for every platform but Windows, where the peer says so.
    bool isInstalled() const;
    bool isQuorvaneIdd() const;
    bool isAmyuniIdd() const;
    QList<int> quorvaneVirtualDisplays() const;
    int amyuniVirtualDisplayCount() const;
};
