// The engine this build links in place of the UI engine's library: a child view that draws the
// application's name, its entry-point arguments and the links handed to it, reports its first
// frame once painted, and records the plug-ins and channels it is given. It runs no
// application code.

#include <cstdio>
#include <cwchar>
#include <vector>

#include "UiEngine.h"
#include "Utf16.h"

namespace {

constexpr const wchar_t *kPlainViewClass = L"VELTHAR_PLAIN_VIEW";
/// Posted to the frame once the engine runs: the application shows its window, as the real
/// application does through its window manager once it started.
constexpr UINT kShowFrameMessage = WM_APP + 0x51;

// Gives an empty text when the input is not valid UTF-8, as utf16FromUtf8 does. Copying unit by
// unit is exact because wchar_t has 16 bits on Windows.
std::wstring wideFromUtf8(const std::string &text)
{
    const std::u16string utf16 = runner::utf16FromUtf8(text);
    return std::wstring(utf16.begin(), utf16.end());
}

// Engine and view controller in one object, so engine() answers the object itself and both live
// and die together. Window messages reach it two ways: the frame's through
// handleTopLevelWindowProc, the view's own through ViewProc.
class PlainViewEngine : public UiEngine, public UiViewController
{
public:
    PlainViewEngine(int width, int height, const EngineProject &project)
        : m_project(project)
    {
        // A function-local static, so the class is registered once per process and later instances
        // reuse the result. When it failed, m_view stays null and view() tells the caller.
        static const bool registered = [] {
            WNDCLASSW viewClass {};
            viewClass.lpfnWndProc = &PlainViewEngine::ViewProc;
            viewClass.hInstance = GetModuleHandleW(nullptr);
            viewClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
            viewClass.lpszClassName = kPlainViewClass;
            return RegisterClassW(&viewClass) != 0;
        }();
        if (!registered)
            return;
        // A hidden pop-up until the frame takes it as its child content.
        m_view = CreateWindowExW(0, kPlainViewClass, L"", WS_POPUP | WS_CLIPSIBLINGS, 0, 0, width,
            height, nullptr, nullptr, GetModuleHandleW(nullptr), this);
        if (m_view) {
            // A WS_CHILD window cannot be created without a parent, so the style is switched only
            // now, ahead of the SetParent call in Win32Window::SetChildContent. WS_VISIBLE lets
            // the view appear together with its frame.
            SetWindowLongPtrW(m_view, GWL_STYLE, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
        }
    }
    ~PlainViewEngine() override
    {
        if (m_view)
            DestroyWindow(m_view);
    }

    // UiViewController
    UiEngine *engine() override { return this; }
    HWND view() override { return m_view; }
    // An empty result leaves the message to the frame's own handling; a value ends it there.
    std::optional<LRESULT> handleTopLevelWindowProc(
        HWND window, UINT message, WPARAM, LPARAM lparam) override
    {
        // The first frame message to arrive after the engine was made triggers the showing. It is
        // posted rather than done here, so the window is shown from the message loop and not in
        // the middle of the frame's OnCreate.
        if (!m_frameShowPosted) {
            m_frameShowPosted = true;
            PostMessageW(window, kShowFrameMessage, 0, 0);
        }
        if (message == kShowFrameMessage) {
            ShowWindow(window, SW_SHOWNORMAL);
            return 0;
        }
        if (message != WM_COPYDATA)
            return std::nullopt;
        // The deep-link facility: a later start's command line.
        const auto *data = reinterpret_cast<const COPYDATASTRUCT *>(lparam);
        // Other senders may use WM_COPYDATA too, so the tag must match and the size must be whole
        // UTF-16 units: 10 bytes make 5 characters, 7 bytes are turned down.
        if (!data || data->dwData != kDeepLinkCopyDataTag || data->cbData % sizeof(wchar_t) != 0)
            return std::nullopt;
        // Copied because the sender's data is valid only while this message is handled. The length
        // comes from cbData, so no terminating NUL is needed.
        m_links.emplace_back(
            static_cast<const wchar_t *>(data->lpData), data->cbData / sizeof(wchar_t));
        forceRedraw();
        return TRUE;
    }
    void forceRedraw() override
    {
        // RDW_UPDATENOW has a visible view paint before the call returns, so a waiting next-frame
        // callback can run inside forceRedraw.
        if (m_view)
            RedrawWindow(m_view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }

    // UiEngine
    void registerPlugin(std::string_view name) override { m_plugins.emplace_back(name); }
    void setHostChannelHandler(std::string_view, HostChannelHandler handler) override
    {
        m_hostChannel = std::move(handler);
    }
    void setNextFrameCallback(std::function<void()> callback) override
    {
        // Holds one callback at a time: a second call before the next paint replaces the first.
        m_nextFrame = std::move(callback);
    }
    void reloadSystemFonts() override { forceRedraw(); }
    void setSubWindowCreatedCallback(
        std::function<void(runner::PluginRegistry &)> callback) override
    {
        m_subWindowCreated = std::move(callback);
    }

private:
    static LRESULT CALLBACK ViewProc(HWND view, UINT message, WPARAM wparam, LPARAM lparam)
    {
        if (message == WM_NCCREATE) {
            // lpCreateParams is the `this` given to CreateWindowExW. It is stored on this early
            // message so that later ones find their object; the message then goes on to
            // DefWindowProcW, whose answer lets the creation continue.
            const auto *create = reinterpret_cast<const CREATESTRUCTW *>(lparam);
            SetWindowLongPtrW(
                view, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        // Null before WM_NCCREATE and after WM_NCDESTROY. The cast must name the same type that
        // was stored: the class has two bases, whose addresses can differ from the object's.
        auto *self = reinterpret_cast<PlainViewEngine *>(GetWindowLongPtrW(view, GWLP_USERDATA));
        if (message == WM_PAINT && self) {
            self->paint(view);
            return 0;
        }
        if (message == WM_NCDESTROY)
            SetWindowLongPtrW(view, GWLP_USERDATA, 0);
        return DefWindowProcW(view, message, wparam, lparam);
    }

    // Draws the whole text afresh from the recorded state, then reports the frame.
    void paint(HWND view)
    {
        PAINTSTRUCT paint {};
        // BeginPaint also marks the area as painted; without it Windows would keep sending
        // WM_PAINT.
        const HDC dc = BeginPaint(view, &paint);
        RECT area {};
        GetClientRect(view, &area);
        FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetBkMode(dc, TRANSPARENT);
        wchar_t title[256] = {};
        // The application's name is taken from the title of the top-level frame, cut at 255
        // characters.
        GetWindowTextW(GetAncestor(view, GA_ROOT), title, 256);
        std::wstring text = std::wstring(title) + L"\n\nThis build runs without the UI engine.";
        text += L"\n\nEntry-point arguments:";
        for (const std::string &argument : m_project.entryPointArguments)
            text += L"\n  " + wideFromUtf8(argument);
        text += L"\n\nPlug-ins: " + std::to_wstring(m_plugins.size());
        for (const std::wstring &link : m_links)
            text += L"\nHanded over: " + link;
        InflateRect(&area, -16, -16);
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, DT_LEFT | DT_TOP);
        EndPaint(view, &paint);
        if (m_nextFrame) {
            // The callback is moved out and the member cleared before the call, so it runs once
            // and may itself set a callback for the following frame without that being erased.
            const std::function<void()> callback = std::move(m_nextFrame);
            m_nextFrame = nullptr;
            callback();
        }
    }

    EngineProject m_project;
    HWND m_view = nullptr;
    bool m_frameShowPosted = false;
    std::vector<std::string> m_plugins;
    std::vector<std::wstring> m_links;
    HostChannelHandler m_hostChannel;
    std::function<void()> m_nextFrame;
    std::function<void(runner::PluginRegistry &)> m_subWindowCreated;
};

} // namespace

EngineProject EngineProject::inDataFolder(
    const std::wstring &dataFolder, runner::Arguments arguments)
{
    return {dataFolder + L"\\ui_assets", dataFolder + L"\\icudtl.dat", dataFolder + L"\\app.so",
        std::move(arguments)};
}

std::unique_ptr<UiViewController> UiViewController::create(
    int width, int height, const EngineProject &project)
{
    // The controller is returned even when its window could not be made; UiWindow::OnCreate finds
    // that out by testing view().
    return std::make_unique<PlainViewEngine>(width, height, project);
}

void resyncEngineOutputStreams()
{
    // The plain engine writes through the C runtime's streams, which the console reopened.
}
