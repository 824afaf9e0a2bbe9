/*
 * Supplies the Windows side of start-up: loading the core library, reaching a window that already
 * runs, measuring monitors, and owning the new window until its message loop ends. The window
 * factory is the part with a lifetime to respect. prepareThread sets up COM, create builds the
 * window, and run pumps messages and then releases both, window first. The destructor does the
 * same release for a start that never reaches run.
 */
#include "WinStartPlatform.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "UiWindow.h"
#include "WinApi.h"

namespace {

// Values outside the range of LONG stick to its ends instead of wrapping: 3000000000 becomes
// 2147483647.
LONG ToLong(int64_t value)
{
    return static_cast<LONG>(std::clamp<int64_t>(
        value, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

/// A running main window: it comes forward, or its deep-link facility gets this process's
/// command line.
class WinRunningWindow : public runner::RunningWindow
{
public:
    explicit WinRunningWindow(HWND window)
        : m_window(window)
    {
    }
    void bringForward() override
    {
        // SW_NORMAL also restores a minimized window, which SetForegroundWindow alone would leave
        // minimized.
        ShowWindow(m_window, SW_NORMAL);
        SetForegroundWindow(m_window);
    }
    // The reply is not read, so true does not tell whether the window accepted the command line.
    bool handOver() override
    {
        DWORD processId = 0;
        GetWindowThreadProcessId(m_window, &processId);
        // Windows limits who may take the foreground; this passes the right on, so the other
        // process can raise its own window.
        if (processId != 0)
            AllowSetForegroundWindow(processId);
        const wchar_t *commandLine = GetCommandLineW();
        COPYDATASTRUCT data {};
        data.dwData = kDeepLinkCopyDataTag;
        // A size in bytes without the terminating null: 10 characters give 20. The receiver has to
        // go by this length.
        data.cbData = static_cast<DWORD>(wcslen(commandLine) * sizeof(wchar_t));
        data.lpData = const_cast<wchar_t *>(commandLine);
        DWORD_PTR ignored = 0;
        // NB: a hung window must not hang this start too.
        SendMessageTimeoutW(m_window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
            SMTO_ABORTIFHUNG, 5000, &ignored);
        return true;
    }

private:
    HWND m_window;
};

} // namespace

bool WinCoreLibrary::load()
{
    m_module = LoadLibraryW(L"libquorvane.dll");
    return m_module != nullptr;
}

runner::CoreStartExports WinCoreLibrary::exports()
{
    return runner::coreStartExports([this](const char *name) {
        // A null result stands for a library that is not loaded or a name it does not export.
        return m_module ? reinterpret_cast<void *>(GetProcAddress(m_module, name)) : nullptr;
    });
}

std::unique_ptr<runner::RunningWindow> WinRunningWindows::find(
    std::u16string_view appName, const runner::Arguments &)
{
    const std::u16string title(appName);
    const HWND window = FindWindowW(
        Win32Window::kWindowClassName, reinterpret_cast<const wchar_t *>(title.c_str()));
    if (!window)
        return nullptr;
    return std::make_unique<WinRunningWindow>(window);
}

std::optional<runner::WorkArea> WinMonitors::workAreaNearest(
    runner::Point64 origin, runner::Size64 size)
{
    // The far edges are added up first and narrowed afterwards: x 100 with width 800 gives a right
    // edge of 900.
    const RECT rect {ToLong(origin.x), ToLong(origin.y), ToLong(origin.x + size.width),
        ToLong(origin.y + size.height)};
    // A rectangle that touches no monitor gives null, and the primary monitor is used then, not
    // the closest one.
    HMONITOR monitor = MonitorFromRect(&rect, MONITOR_DEFAULTTONULL);
    if (!monitor)
        monitor = MonitorFromPoint(POINT {0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info {};
    // GetMonitorInfoW requires the size to be filled in beforehand.
    info.cbSize = sizeof(info);
    if (!monitor || !GetMonitorInfoW(monitor, &info))
        return std::nullopt;
    return runner::WorkArea {
        info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
}

// Defined here because the header only declares UiWindow, and the unique_ptr needs the complete
// type to delete it.
WinWindowFactory::WinWindowFactory() = default;

WinWindowFactory::~WinWindowFactory()
{
    m_window.reset();
    if (m_comReady)
        CoUninitialize();
}

void WinWindowFactory::prepareThread()
{
    // A thread that already has COM in this mode also counts as success and still needs a matching
    // CoUninitialize; a failed call must not get one.
    m_comReady = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

bool WinWindowFactory::create(const runner::WindowPlan &plan)
{
    // The engine resolves the data folder against the program's folder.
    m_window = std::make_unique<UiWindow>(
        EngineProject::inDataFolder(L"data", plan.entryPointArguments));
    const std::wstring title(plan.title.begin(), plan.title.end());
    // After a failure m_window still holds the object, which the destructor releases.
    if (!m_window->Create(title, plan.placement, plan.showInTaskbar))
        return false;
    m_window->SetQuitOnClose(true);
    return true;
}

int WinWindowFactory::run()
{
    MSG message {};
    // The result is 0 for WM_QUIT but -1 for an error, so a plain truth test would keep looping on
    // errors.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    m_window.reset();
    if (m_comReady) {
        CoUninitialize();
        // Keeps the destructor from uninitializing COM a second time.
        m_comReady = false;
    }
    return 0;
}

void WinStartupOutput::writeLine(std::string_view line)
{
    std::fprintf(stdout, "%.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(stdout);
}

void WinStartupOutput::note(std::string_view line)
{
    std::fprintf(stderr, "Velthar: %.*s\n", static_cast<int>(line.size()), line.data());
}
