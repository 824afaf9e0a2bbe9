/// Everything one window keeps that would otherwise be global: its role (id, kind, what it
/// runs, its command line), its platform-binding owner, state, options, instance registry,
/// tab controller and wake lock. Made before the window's widgets and handed down to them; the
/// root of every object owned by the window. Lives on the GUI thread.
#pragma once

#include "app/AppOptions.h"
#include "app/InstanceRegistry.h"
#include "app/QvPlatformChannel.h"
#include "app/StateGlobal.h"
#include "app/WakelockManager.h"
#include "binding/PlatformFFI.h"
#include "common/WindowKinds.h"
#include "platform/WindowManager.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

class DesktopTabController;
class ProcessServices;
class QuorvaneMultiWindowManager;
class WindowChannel;
class QWidget;

class WindowContext : public QObject
{
    Q_OBJECT

public:
    WindowContext(ProcessServices &services, QStringList bootArgs, QObject *parent = nullptr);
    ~WindowContext() override;

    /// The command line the window was started with.
    const QStringList &bootArgs() const { return m_bootArgs; }
    /// The window id of a session sub-window; none for the main, connection-manager and
    /// installer windows.
    std::optional<int> windowId() const { return m_windowId; }
    std::optional<WindowType> windowType() const { return m_windowType; }
    std::optional<DesktopType> desktopType() const { return m_desktopType; }

    /// Records the role of a session sub-window (also its id in the window state).
    void setSubWindowRole(int windowId, WindowType type);
    void setDesktopType(DesktopType type) { m_desktopType = type; }

    PlatformFFI &platformFFI() { return *m_platformFFI; }
    StateGlobal &stateGlobal() { return *m_stateGlobal; }
    AppOptions &options() { return m_options; }
    InstanceRegistry &registry() { return m_registry; }
    WakelockManager &wakelock() { return m_wakelock; }
    QvPlatformChannel &hostChannel() { return m_hostChannel; }
    ProcessServices &services() { return m_services; }
    /// This window's tab controller.
    DesktopTabController &tabController() { return *m_tabController; }
    /// This window's end of the bus between windows.
    WindowChannel &channel() { return *m_channel; }
    QuorvaneMultiWindowManager &multiWindowManager() { return *m_multiWindowManager; }
    /// The frame control of this window's native window, once it has one.
    WindowManager *nativeWindow() const { return m_nativeWindow; }
    void setNativeWindow(WindowManager *window) { m_nativeWindow = window; }

    /// The facts PlatformFFI::init needs about this window.
    PlatformFFI::WindowFacts platformWindowFacts() const;
    /// Opens the core for this window under the role's app type.
    QFuture<void> initPlatform(const QString &appType);

    /// Whether this is the main window's home tab.
    bool isInHomePage();

    /// The context of the window a widget belongs to; for deep leaf widgets and dialogs only.
    static WindowContext *of(const QWidget *widget);
    /// Makes `of` find this context from `window` and its children.
    void attachTo(QWidget *window);

Q_SIGNALS:
    /// A short message to show for a few seconds (the dialog layer shows it).
    void toastRequested(const QString &text);
    /// The window's whole view should be built again.
    void rebuildRequested();
    /// No window is in use any more: the program ends.
    void programEndRequested();

private:
    ProcessServices &m_services;
    QStringList m_bootArgs;
    std::optional<int> m_windowId;
    std::optional<WindowType> m_windowType;
    std::optional<DesktopType> m_desktopType;

    PlatformFFI *m_platformFFI; // child
    StateGlobal *m_stateGlobal; // child
    DesktopTabController *m_tabController; // child
    WindowChannel *m_channel; // child
    QuorvaneMultiWindowManager *m_multiWindowManager; // child
    QPointer<WindowManager> m_nativeWindow;
    AppOptions m_options;
    InstanceRegistry m_registry;
    WakelockManager m_wakelock;
    QvPlatformChannel m_hostChannel;
};
