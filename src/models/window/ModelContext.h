/// The part of a window that its models may use: the window's role, its platform-binding owner,
/// state, options, instance registry and clock, and the window services the window layer hands
/// in. ModelContext (the window layer) extends it with what only windows and views use. Made
/// before the window's objects and handed down to them; lives on the GUI thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QFuture>
#include <QObject>
#include <QStringList>

#include "common/InstanceRegistry.h"
#include "common/WindowKinds.h"
#include "models/window/AppOptions.h"

class Clock;
class CoreSymbolSource;
class DesktopTabController;
class KeyboardLocks;
class PlatformFFI;
class PlatformFacts;
class SessionWindowServices;
class StateGlobal;
class WindowModels;
class WindowServices;

class ModelContext : public QObject
{
    Q_OBJECT

public:
    /// Opens the process's core library (throws when it cannot be opened).
    using CoreOpener = std::function<CoreSymbolSource &()>;

    ModelContext(CoreOpener openCore, PlatformFacts &facts, Clock &clock, QStringList bootArgs,
        QObject *parent = nullptr);
    ~ModelContext() override;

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
    Clock &clock() { return m_clock; }
    /// The window's tab controller, once the page that owns the tabs made it.
    DesktopTabController *tabController();
    /// The models of the whole window (incoming connections, user, address books, groups,
    /// peers), made on first use.
    WindowModels &windowModels();

    /// What the window layer does for the models; a stand-in that only logs until it is set.
    WindowServices &windowServices() { return *m_windowServices; }
    void setWindowServices(WindowServices *services);
    /// What the window does for its sessions (dialogs, closing tabs, links); a stand-in that
    /// only logs until it is set.
    SessionWindowServices &sessionWindow() { return *m_sessionWindow; }
    void setSessionWindow(SessionWindowServices *window);

    /// The local keyboard's lock keys; this machine's reader until another is set.
    KeyboardLocks &keyboardLocks() { return *m_keyboardLocks; }
    void setKeyboardLocks(KeyboardLocks *locks);

    /// Opens the core for this window under the role's app type.
    QFuture<void> initPlatform(const QString &appType);

    /// Whether the main window shows its home tab.
    bool isInHomePage();

protected:
    /// Deletes every object the window made before the binding they may still call on their way
    /// out (a session closing its core session, say).
    void deleteChildrenBeforeBinding();

private:
    QStringList m_bootArgs;
    std::optional<int> m_windowId;
    std::optional<WindowType> m_windowType;
    std::optional<DesktopType> m_desktopType;
    Clock &m_clock;
    PlatformFFI *m_platformFFI; // child
    StateGlobal *m_stateGlobal; // child
    AppOptions m_options;
    InstanceRegistry m_registry;
    WindowModels *m_windowModels = nullptr; // child, made on first use
    std::unique_ptr<WindowServices> m_unsetServices;
    WindowServices *m_windowServices;
    std::unique_ptr<SessionWindowServices> m_unsetSessionWindow;
    SessionWindowServices *m_sessionWindow;
    std::unique_ptr<KeyboardLocks> m_systemKeyboardLocks;
    KeyboardLocks *m_keyboardLocks;
};
