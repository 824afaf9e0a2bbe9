/// Everything one window keeps that would otherwise be global: what its models may use
/// (ModelContext), and what only the window layer and its views use: the process's shared
/// services, the window's end of the bus between windows, the multi-window manager, the wake
/// lock, the host channel, the native window and the window's global session object. Made before
/// the window's widgets and handed down to them; the root of every object owned by the window.
/// Lives on the GUI thread.
#pragma once

#include <QPointer>

#include "app/QvPlatformChannel.h"
#include "app/WakelockManager.h"
#include "models/services/WindowServices.h"
#include "models/window/ModelContext.h"
#include "platform/WindowManager.h"

class DraggablePositions;
class FFI;
class ProcessServices;
class QuorvaneMultiWindowManager;
class WindowChannel;
class WindowManager;
class QWidget;

class WindowContext : public ModelContext, private WindowServices
{
    Q_OBJECT

public:
    WindowContext(ProcessServices &services, QStringList bootArgs, QObject *parent = nullptr);
    ~WindowContext() override;

    ProcessServices &services() { return m_services; }
    WakelockManager &wakelock() { return m_wakelock; }
    QvPlatformChannel &hostChannel() { return m_hostChannel; }
    /// This window's end of the bus between windows.
    WindowChannel &channel() { return *m_channel; }
    QuorvaneMultiWindowManager &multiWindowManager() { return *m_multiWindowManager; }
    /// The frame control of this window's native window, once it has one.
    WindowManager *nativeWindow() const { return m_nativeWindow; }
    void setNativeWindow(WindowManager *window) { m_nativeWindow = window; }

    /// Makes the window's global session object once the core is open, and keeps it in the
    /// registry without a tag.
    FFI &createGlobalFfi();
    /// The window's global session object; null before createGlobalFfi.
    FFI *globalFfi() const { return m_globalFfi; }
    /// Where the user left the overlays dragged over this window's session pages; a session
    /// window loads them when it starts.
    DraggablePositions &draggablePositions();

    /// The context of the window a widget belongs to; for deep leaf widgets and dialogs only.
    static WindowContext *of(const QWidget *widget);
    /// Makes `of` find this context from `window` and its children.
    void attachTo(QWidget *window);

Q_SIGNALS:
    /// A short message to show for a few seconds (the dialog layer shows it).
    void toastRequested(const QString &text);
    /// A session's toast, which replaces the one shown.
    void sessionToastRequested(const QString &text, bool error, int durationMs);
    void loadingToastRequested(int durationMs);
    /// The window's whole view should be built again.
    void rebuildRequested();
    /// No window is in use any more: the program ends.
    void programEndRequested();

private:
    // WindowServices, for the window's models.
    void showToast(const QString &text) override;
    void showSessionToast(
        const QString &text, ToastStyle style, std::chrono::milliseconds duration) override;
    void showLoadingToast(std::chrono::milliseconds duration) override;
    QFuture<QJsonValue> callWindow(
        int windowId, const QString &method, const QJsonValue &argument) override;
    QFuture<QJsonValue> callWindowOfKind(
        WindowType kind, const QString &method, const QJsonValue &argument) override;
    QFuture<void> connectWithToken(const QString &peerId, UriLinkType kind,
        const std::optional<QString> &connToken, const QString &loginMethod) override;

    ProcessServices &m_services;
    WindowChannel *m_channel; // child
    QuorvaneMultiWindowManager *m_multiWindowManager; // child
    QPointer<WindowManager> m_nativeWindow;
    FFI *m_globalFfi = nullptr; // child
    DraggablePositions *m_draggablePositions = nullptr; // child, made on first use
    WakelockManager m_wakelock;
    QvPlatformChannel m_hostChannel;
};
