/// A window and its screens for the window-fit logic (a frame with a 10 × 40 px native border
/// around its content, on one 1920 × 1080 screen unless a test says otherwise), and a fixture of
/// a remote window of one tab with an idle session object (the shared peer-session fixture's)
/// and its window fit.
#pragma once

#include <memory>

#include "LiveSession.h"
#include "models/display/ScreenAdjustor.h"
#include "models/display/WindowFitHost.h"
#include "models/session/SharedStates.h"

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

class WindowFitTest : public LiveSession
{
protected:
    void SetUp() override
    {
        LiveSession::SetUp();
        idleSession(QStringLiteral("remote"));
        RemoteCountState::init(context().registry());
        m_adjustor = std::make_unique<ScreenAdjustor>(ffi(), host, [this] { ++leftFullscreen; });
    }
    void TearDown() override
    {
        m_adjustor.reset();
        LiveSession::TearDown();
    }

    ScreenAdjustor &adjustor() { return *m_adjustor; }

    FakeWindowFitHost host;
    int leftFullscreen = 0;

private:
    std::unique_ptr<ScreenAdjustor> m_adjustor;
};
