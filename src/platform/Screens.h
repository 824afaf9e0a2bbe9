/// The screens of this machine, in the window system's logical pixels and in its order: each
/// screen's frame, its work area (the frame without task bars and docks) and its scale factor.
#pragma once

#include <memory>

#include <QList>
#include <QRectF>

class Screens
{
public:
    struct Screen {
        QRectF frame;
        QRectF visibleFrame;
        double scaleFactor = 1.0;

        bool operator==(const Screen &) const = default;
    };

    virtual ~Screens() = default;

    /// Empty when the window system tells nothing.
    virtual QList<Screen> screens() const = 0;

    /// The screens the window system reports.
    static std::unique_ptr<Screens> create();
};
