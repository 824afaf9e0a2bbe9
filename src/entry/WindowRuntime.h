/// One window of the process: its context and its top-level widget, and the start-up steps
/// every role shares (opening the core, the application root).
#pragma once

#include <QFuture>
#include <QObject>

#include "app/WindowContext.h"
#include "entry/StartupFailure.h"
#include "ui/windows/AppWindow.h"

class FFI;
class ProcessServices;

class WindowRuntime : public QObject
{
    Q_OBJECT

public:
    WindowRuntime(ProcessServices &services, QStringList bootArgs, QObject *parent = nullptr);
    ~WindowRuntime() override;

    WindowContext &context() { return *m_context; }
    AppWindow &window() { return *m_window; }
    WindowManager &windowManager() { return m_window->windowManager(); }
    /// The window's global session object; made by initEnv.
    FFI &globalFfi() { return *m_context->globalFfi(); }

    /// Opens the core under the role's app type, makes the global session object and, in every
    /// window but the main one, handles the core's "theme" and "language" events (the main
    /// window stores and announces its theme instead). Answers false, once `onFailure` was told
    /// why, when the window cannot go on.
    QFuture<bool> initEnv(const QString &appType, const StartupFailureHandler &onFailure);

    /// The application root: the page, in the look the user chose. (The native window's title is
    /// set by whoever places the window: the role itself, or the main window for a sub-window.)
    void runApp(AppWindow::PageBuilder page);

    /// Applies the window options once the native window is ready; finishes then.
    QFuture<void> readyToShow(const WindowManager::Options &options);

    /// The window options of a window without the system's title bar.
    WindowManager::Options hiddenTitleBarOptions(std::optional<QSize> size = std::nullopt,
        bool center = false, std::optional<bool> alwaysOnTop = std::nullopt);

Q_SIGNALS:
    /// The core announced another language: every window rebuilds its view.
    void reloadAllRequested();

private:
    void registerEventHandlers();

    ProcessServices &m_services;
    WindowContext *m_context; // child
    std::unique_ptr<AppWindow> m_window;
};
