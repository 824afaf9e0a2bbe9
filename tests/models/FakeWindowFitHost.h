/// A window and its screens for the window-fit logic: a frame with a 10 × 40 px native border
/// around its content, on one 1920 × 1080 screen unless a test says otherwise.
#pragma once

#include "models/display/WindowFitHost.h"

class FakeWindowFitHost : public WindowFitHost
{
public:
    std::optional<QRectF> windowFrame() const override
    {
        return hidden ? std::nullopt : std::optional<QRectF>(frame);
    }
    QSizeF windowSize() const override { return frame.size() - decorations; }
    QList<windowfit::Screen> screens() const override { return screenList; }
    bool setWindowFrame(const QRect &next) override
    {
        ++frameChanges;
        if (refuseFrames)
            return false;
        frame = next;
        return true;
    }
    std::optional<bool> isMaximized() const override { return maximized; }

    QRectF frame {100, 100, 1290, 800};
    QSizeF decorations {10, 40};
    QList<windowfit::Screen> screenList {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}};
    bool hidden = false;
    bool refuseFrames = false;
    std::optional<bool> maximized = false;
    int frameChanges = 0;
};
