/// The frame that runs the UI engine: it makes the engine and its view for the project,
/// registers the eleven plug-ins, opens the host channel, gives each session sub-window's
/// engine the two texture renderers, and watches for the first frame. One per process (main
/// window, connection manager or installer). Main thread.
#pragma once

#include <memory>

#include "FirstFrameWatchdog.h"
#include "UiEngine.h"
#include "Win32Window.h"

class UiWindow : public Win32Window
{
public:
    explicit UiWindow(EngineProject project);
    ~UiWindow() override;

protected:
    LRESULT MessageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
    bool OnCreate() override;
    void OnDestroy() override;

private:
    void OnFirstFrameTimer();
    void StartFirstFrameTimer();
    void StopFirstFrameTimer();

    EngineProject m_project;
    std::unique_ptr<UiViewController> m_viewController;
    runner::FirstFrameWatchdog m_watchdog;
};

/// Shakes a view that did not paint: shows it (without activating it) and sets its width to 0
/// and back, so that its window lays itself out again.
void NudgeContentWindow(HWND content);

/// The system pointer, read and set.
class WindowsPointer : public runner::SystemPointer
{
public:
    std::optional<runner::PointerPosition> position() override;
    void moveTo(runner::PointerPosition position) override;
};
