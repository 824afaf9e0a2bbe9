/*
 * Runs a top-level frame window that holds one child. Create removes an earlier frame, registers
 * the window class if needed, makes the window at the scale of its monitor and ends in the virtual
 * OnCreate. WM_NCCREATE ties the handle to its object, and from then until WM_DESTROY WndProc
 * passes messages to the virtual MessageHandler. Destroy serves both a direct call and a window
 * that is closing by itself. The frames share an object count, a registration flag and an icon
 * without locking, so they must stay on one thread.
 */
#include "Win32Window.h"

#include <utility>

#include "WinApi.h"

namespace {

constexpr int kBuiltInIconResource = 101;
constexpr double kBaseDpi = 96.0;

// Counts Win32Window objects, not open windows: it is raised in the constructor and lowered in the
// destructor.
int s_liveWindows = 0;
bool s_classRegistered = false;
HICON s_windowIcon = nullptr;

/// The effective DPI of the monitor nearest the point: the per-monitor query of shcore where the
/// system has it, else the system DPI.
UINT MonitorDpiNear(POINT point)
{
    using GetDpiForMonitorFn = HRESULT(WINAPI *)(HMONITOR, int, UINT *, UINT *);
    const HMONITOR monitor = MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST);
    if (HMODULE shcore = LoadLibraryW(L"shcore.dll")) {
        const auto getDpi = reinterpret_cast<GetDpiForMonitorFn>(
            reinterpret_cast<void *>(GetProcAddress(shcore, "GetDpiForMonitor")));
        UINT dpiX = 0;
        UINT dpiY = 0;
        const bool known = getDpi && SUCCEEDED(getDpi(monitor, 0, &dpiX, &dpiY)) && dpiX > 0;
        // The library is released before the result is tested, so both ways out are covered;
        // getDpi must not be called after this.
        FreeLibrary(shcore);
        if (known)
            return dpiX;
    }
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    // Falls back to 96 when the device reports no usable value, so that scaling never gets a zero.
    return dpi > 0 ? static_cast<UINT>(dpi) : static_cast<UINT>(kBaseDpi);
}

void EnableNonClientDpiScalingIfPresent(HWND window)
{
    using EnableFn = BOOL(WINAPI *)(HWND);
    // GetModuleHandleW adds no reference, so there is nothing to free here, unlike the
    // LoadLibraryW above.
    HMODULE user32 = GetModuleHandleW(L"User32.dll");
    if (!user32)
        return;
    // Looked up at run time because a direct import would keep the program from loading on a
    // Windows without this function.
    const auto enable = reinterpret_cast<EnableFn>(
        reinterpret_cast<void *>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable)
        enable(window);
}

/// "SET_FOREGROUND_WINDOW=1" brings the first frame forward once, then is cleared.
void TakeForegroundIfAsked(HWND window)
{
    wchar_t value[2] = {};
    const DWORD length = GetEnvironmentVariableW(L"SET_FOREGROUND_WINDOW", value, 2);
    // The buffer holds one character and its NUL. For a longer value such as "10" the call returns
    // the size it needs, 3, so the test fails.
    if (length == 1 && value[0] == L'1') {
        SetEnvironmentVariableW(L"SET_FOREGROUND_WINDOW", L"");
        SetForegroundWindow(window);
    }
}

// Needs COM initialised on this thread. Only a failure to create the taskbar object counts as
// failure, and it makes Create fail; the results of the calls after it are not looked at.
bool RemoveTaskbarTab(HWND window)
{
    ITaskbarList *taskbar = nullptr;
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList,
            reinterpret_cast<void **>(&taskbar))))
        return false;
    taskbar->HrInit();
    taskbar->DeleteTab(window);
    taskbar->Release();
    return true;
}

} // namespace

HICON LoadWindowIcon()
{
    // Only a loaded icon is kept, so after a failure the next call tries again.
    if (s_windowIcon)
        return s_windowIcon;
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A length of MAX_PATH means that the path was cut off.
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    std::wstring iconPath(path, length);
    const size_t separator = iconPath.find_last_of(L"\\/");
    if (separator == std::wstring::npos)
        return nullptr;
    // Keeps the separator: "C:\App\run.exe" becomes "C:\App\".
    iconPath.resize(separator + 1);
    iconPath += L"data\\ui_assets\\assets\\icon.ico";
    const DWORD attributes = GetFileAttributesW(iconPath.c_str());
    // A folder or a reparse point, such as a symbolic link, is not accepted as the icon file.
    if (attributes == INVALID_FILE_ATTRIBUTES
        || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        return nullptr;
    s_windowIcon = static_cast<HICON>(
        LoadImageW(nullptr, iconPath.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE));
    return s_windowIcon;
}

Win32Window::Win32Window()
{
    ++s_liveWindows;
}

Win32Window::~Win32Window()
{
    // Lowered before Destroy, which unregisters the class only when it sees a count of zero.
    --s_liveWindows;
    Destroy();
}

bool Win32Window::RegisterWindowClass()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = Win32Window::WndProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hIcon = LoadWindowIcon();
    // Without a usable icon file the class takes the icon built into the program.
    if (!windowClass.hIcon)
        windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kBuiltInIconResource));
    windowClass.lpszClassName = kWindowClassName;
    s_classRegistered = RegisterClassW(&windowClass) != 0;
    return s_classRegistered;
}

void Win32Window::UnregisterWindowClass()
{
    // Windows refuses this while a window of the class still exists. The icon is destroyed
    // afterwards because the class refers to it.
    UnregisterClassW(kWindowClassName, GetModuleHandleW(nullptr));
    s_classRegistered = false;
    // Holds only the icon loaded from the file; the built-in one from LoadIconW is shared and must
    // not be destroyed.
    if (s_windowIcon) {
        DestroyIcon(s_windowIcon);
        s_windowIcon = nullptr;
    }
}

bool Win32Window::Create(
    const std::wstring &title, const runner::Placement &placement, bool showInTaskbar)
{
    // Makes the object reusable: a second Create replaces the first window.
    Destroy();
    if (!s_classRegistered && !RegisterWindowClass())
        return false;
    const POINT origin {
        static_cast<LONG>(placement.origin.x), static_cast<LONG>(placement.origin.y)};
    // There is no window yet to ask for its DPI, so the monitor is found from the origin before
    // scaling.
    const runner::FrameRect frame = runner::scaleForDpi(placement, MonitorDpiNear(origin));
    const HWND window = CreateWindowExW(0, kWindowClassName, title.c_str(),
        WS_OVERLAPPEDWINDOW & ~WS_VISIBLE, frame.x, frame.y, frame.width, frame.height, nullptr,
        nullptr, GetModuleHandleW(nullptr), this);
    if (!window)
        return false;
    // From here on a false answer leaves the window in existence until Destroy or the destructor
    // removes it.
    if (!showInTaskbar && !RemoveTaskbarTab(window))
        return false;
    return OnCreate();
}

void Win32Window::Destroy()
{
    // NB: destroying the frame sends WM_DESTROY, whose handling runs Destroy again.
    if (m_destroying)
        return;
    m_destroying = true;
    // Runs before the frame is destroyed, so a derived class can release what lives inside it
    // while the frame's handle still exists.
    OnDestroy();
    // The member is cleared first, so code that runs during DestroyWindow no longer sees the
    // handle. When the window is already closing, WM_DESTROY has cleared it and no second
    // DestroyWindow follows.
    if (const HWND window = std::exchange(m_window, nullptr))
        DestroyWindow(window);
    m_destroying = false;
    // A Destroy on an object that lives on leaves the count at one or more, so the class stays
    // registered for the next Create.
    if (s_liveWindows == 0 && s_classRegistered)
        UnregisterWindowClass();
}

Win32Window *Win32Window::FromHandle(HWND window)
{
    // Valid only for windows of this class, since others may keep something else in GWLP_USERDATA.
    // Null when no object is tied to the window.
    return reinterpret_cast<Win32Window *>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT CALLBACK Win32Window::WndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_NCCREATE) {
        const auto *create = reinterpret_cast<const CREATESTRUCTW *>(lparam);
        auto *self = static_cast<Win32Window *>(create->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        EnableNonClientDpiScalingIfPresent(window);
        // Set here rather than from the result of CreateWindowExW, because messages sent during
        // creation already reach MessageHandler and may need the handle.
        self->m_window = window;
        TakeForegroundIfAsked(window);
        return DefWindowProcW(window, message, wparam, lparam);
    }
    // Messages that come before WM_NCCREATE or after WM_DESTROY find no object and get the default
    // handling.
    if (Win32Window *self = FromHandle(window))
        return self->MessageHandler(window, message, wparam, lparam);
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::MessageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_DESTROY:
        m_window = nullptr;
        // Cuts the tie so that the messages still to come, such as WM_NCDESTROY, cannot reach an
        // object that may be going away.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        // Does the clean-up when the window was closed from outside; when Destroy itself started
        // this, m_destroying makes the call return at once.
        Destroy();
        if (m_quitOnClose)
            PostQuitMessage(0);
        return 0;
    case WM_DPICHANGED: {
        // Windows supplies the rectangle that suits the new DPI, so position and size are taken
        // over unchanged.
        const auto *suggested = reinterpret_cast<const RECT *>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top,
            suggested->right - suggested->left, suggested->bottom - suggested->top,
            SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE:
        if (m_child) {
            const RECT area = GetClientArea();
            MoveWindow(
                m_child, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
        }
        return 0;
    case WM_ACTIVATE:
        // Keyboard input belongs to the content, so the frame passes the focus on whenever its
        // activation changes.
        if (m_child)
            SetFocus(m_child);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

// Needs an existing frame. The content's handle is only remembered, and whoever made the window
// destroys it.
void Win32Window::SetChildContent(HWND content)
{
    m_child = content;
    SetParent(content, m_window);
    const RECT area = GetClientArea();
    // Sized at once, because WM_SIZE adjusts the child only when the frame's size changes later.
    MoveWindow(content, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    SetFocus(content);
}

RECT Win32Window::GetClientArea() const
{
    // A client area starts at 0,0, so right and bottom are its width and height. Without a window
    // the call fails and the zeros remain.
    RECT area {};
    GetClientRect(m_window, &area);
    return area;
}
