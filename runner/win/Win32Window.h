/// The program's top-level frame: a DPI-aware overlapped window of one registered class that
/// hosts one child content window (the engine's view), keeps it filling the client area and
/// focused. Created hidden; the application shows it. UiWindow derives from it. Main thread.
#pragma once

#include <string>

#include "Placement.h"
#include "WinApi.h"

class Win32Window
{
public:
    /// The class name doubles as the key by which a later start finds the main window.
    static constexpr const wchar_t *kWindowClassName = L"UI_RUNNER_WIN32_WINDOW";

    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;

    /// Creates the frame, hidden, at the logical placement scaled by its monitor's DPI. False
    /// when the frame, its taskbar change or OnCreate fails.
    bool Create(const std::wstring &title, const runner::Placement &placement, bool showInTaskbar);
    /// Destroys the frame; with the last window object the class and icon go too.
    void Destroy();

    void SetChildContent(HWND content);
    HWND GetHandle() const { return m_window; }
    RECT GetClientArea() const;
    void SetQuitOnClose(bool quitOnClose) { m_quitOnClose = quitOnClose; }

protected:
    virtual LRESULT MessageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    virtual bool OnCreate() { return true; }
    virtual void OnDestroy() { }

private:
    static LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    static Win32Window *FromHandle(HWND window);
    static bool RegisterWindowClass();
    static void UnregisterWindowClass();

    bool m_quitOnClose = false;
    bool m_destroying = false;
    HWND m_window = nullptr;
    HWND m_child = nullptr;
};

/// The icon "data\ui_assets\assets\icon.ico" beside the program, loaded once; null when there
/// is none.
HICON LoadWindowIcon();
