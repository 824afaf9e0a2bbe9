/*
 * Hosts the UI engine inside the Win32 frame. OnCreate makes the controller at the size of the
 * client area, connects plug-ins, host channel and callbacks, puts the view into the frame and
 * starts a timer. Each timer tick asks the watchdog what to do about a first frame that has not
 * come, and the engine's next-frame callback tells the watchdog that it has. Messages go to the
 * engine first, then to this class, then to the base. The controller can be absent before creation
 * and after OnDestroy, so handlers test for it.
 */
#include "UiWindow.h"

UiWindow::UiWindow(EngineProject project)
    : m_project(std::move(project))
{
}

UiWindow::~UiWindow()
{
    // Once the base destructor runs, its Destroy no longer reaches UiWindow::OnDestroy, so engine
    // and view are released here, before the base destroys the frame.
    m_viewController.reset();
}

bool UiWindow::OnCreate()
{
    if (!Win32Window::OnCreate())
        return false;
    const RECT frame = GetClientArea();
    m_viewController
        = UiViewController::create(frame.right - frame.left, frame.bottom - frame.top, m_project);
    UiEngine *engine = m_viewController ? m_viewController->engine() : nullptr;
    // Returning false makes Create fail; the controller stays until OnDestroy or the destructor
    // releases it.
    if (!engine || !m_viewController->view())
        return false;
    runner::registerWindowPlugins(*engine);
    engine->setHostChannelHandler(
        runner::kHostChannelName, [](std::string_view method, const runner::HostValue &arguments) {
            WindowsPointer pointer;
            return runner::handleHostChannelCall(method, arguments, pointer);
        });
    engine->setSubWindowCreatedCallback(
        [](runner::PluginRegistry &registry) { runner::registerSubWindowPlugins(registry); });
    SetChildContent(m_viewController->view());
    engine->setNextFrameCallback([this] { m_watchdog.firstFrameRendered(); });
    StartFirstFrameTimer();
    return true;
}

// Also runs at the start of each Create, through Destroy, so it must cope with having no window
// and no controller.
void UiWindow::OnDestroy()
{
    StopFirstFrameTimer();
    m_viewController.reset();
}

void UiWindow::StartFirstFrameTimer()
{
    // Setting a timer with the same id on the same window replaces it, so a call from
    // WM_SHOWWINDOW restarts the ticking and adds no second timer.
    if (HWND window = GetHandle())
        SetTimer(window, runner::FirstFrameWatchdog::kTimerId, runner::FirstFrameWatchdog::kTickMs,
            nullptr);
}

void UiWindow::StopFirstFrameTimer()
{
    if (HWND window = GetHandle())
        KillTimer(window, runner::FirstFrameWatchdog::kTimerId);
}

void UiWindow::OnFirstFrameTimer()
{
    const runner::FirstFrameWatchdog::Step step = m_watchdog.tick(m_viewController != nullptr);
    // Redraw and nudge use the controller untested, so tick must ask for neither when told that
    // there is none.
    if (step.redraw)
        m_viewController->forceRedraw();
    if (step.nudge)
        NudgeContentWindow(m_viewController->view());
    if (step.giveUp)
        OutputDebugStringA(std::string(runner::FirstFrameWatchdog::kGiveUpLine).c_str());
    if (step.stopTimer)
        StopFirstFrameTimer();
}

LRESULT UiWindow::MessageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (m_viewController) {
        if (const std::optional<LRESULT> result
            = m_viewController->handleTopLevelWindowProc(window, message, wparam, lparam))
            return *result;
    }
    switch (message) {
    case WM_FONTCHANGE:
        if (m_viewController && m_viewController->engine())
            m_viewController->engine()->reloadSystemFonts();
        break;
    case WM_TIMER:
        // Timers with another id fall through to the base.
        if (wparam == runner::FirstFrameWatchdog::kTimerId) {
            OnFirstFrameTimer();
            return 0;
        }
        break;
    case WM_SHOWWINDOW:
        if (wparam == TRUE && m_watchdog.shown(m_viewController != nullptr))
            StartFirstFrameTimer();
        break;
    default:
        break;
    }
    return Win32Window::MessageHandler(window, message, wparam, lparam);
}

void NudgeContentWindow(HWND content)
{
    if (!content)
        return;
    // IsWindowVisible also answers false for a view whose parent frame is hidden.
    if (!IsWindowVisible(content))
        ShowWindow(content, SW_SHOWNOACTIVATE);
    RECT rect {};
    GetWindowRect(content, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    constexpr UINT flags
        = SWP_NOMOVE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;
    // Setting an unchanged size would cause no new layout, hence the detour: an 800 by 600 view
    // becomes 0 by 600, then 800 by 600 again. SWP_NOMOVE makes the two position zeros count for
    // nothing.
    SetWindowPos(content, nullptr, 0, 0, 0, height, flags);
    SetWindowPos(content, nullptr, 0, 0, width, height, flags);
}

std::optional<runner::PointerPosition> WindowsPointer::position()
{
    POINT point {};
    if (!GetCursorPos(&point))
        return std::nullopt;
    return runner::PointerPosition {point.x, point.y};
}

void WindowsPointer::moveTo(runner::PointerPosition position)
{
    SetCursorPos(position.x, position.y);
}
