/*
 * Starts the process in the role its command line decides and keeps track of the windows made for
 * it. Each role gets a fresh WindowRuntime and then runs on it asynchronously. Only the main role
 * also registers a window starter, through which later session windows are created in this same
 * process. Windows are held by QPointer, so one that is destroyed elsewhere reads as null here.
 */
#include "AppEntry.h"

#include <QCoreApplication>

#include "app/ProcessServices.h"
#include "app/WindowHelpers.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "common/Redaction.h"
#include "entry/ConnectionManagerRole.h"
#include "entry/InstallerRole.h"
#include "entry/MainWindowRole.h"
#include "entry/SubWindowRole.h"
#include "entry/WindowRuntime.h"

using namespace Qt::StringLiterals;

AppEntry::AppEntry(ProcessServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_onFailure(defaultStartupFailureHandler())
{
}

// Sub-windows go before the first window. In a sub-window process both pointers name the same
// runtime; deleting it through the map clears m_first, so the second delete gets null.
AppEntry::~AppEntry()
{
    for (const QPointer<WindowRuntime> &window : std::as_const(m_subWindows))
        delete window.data();
    delete m_first.data();
}

QFuture<void> AppEntry::start(const QStringList &arguments)
{
    qCInfo(lcApp).noquote() << "launch args:" << redactArguments(arguments).join(u' ');
    const LaunchRole role = decideRole(arguments);
    m_role = role.kind;
    switch (role.kind) {
    case LaunchRole::Kind::SubWindow: {
        if (!role.problem.isEmpty()) {
            // Session windows are made by the main window's process; one asked for by hand with
            // arguments that make none would leave a process without a window, running for ever.
            const QString message
                = u"Cannot open a session window: "_s + escapeControlCharacters(role.problem);
            // Queued, so the handler runs from the event loop after start() has returned. No
            // window is made on this path and firstWindow() stays null.
            QMetaObject::invokeMethod(
                this, [this, message] { m_onFailure(message); }, Qt::QueuedConnection);
            return async::done();
        }
        WindowRuntime *created = nullptr;
        QFuture<void> started = startSubWindow(role, created);
        m_first = created;
        return started;
    }
    case LaunchRole::Kind::ConnectionManager: {
        qCInfo(lcApp) << "--cm started";
        m_first = newWindow(arguments);
        // The role makes itself a child of the runtime, so it is destroyed with the window and
        // needs no pointer here.
        return (new ConnectionManagerRole(*m_first, m_onFailure))->run();
    }
    case LaunchRole::Kind::Installer:
        m_first = newWindow(arguments);
        return (new InstallerRole(*m_first, m_onFailure))->run();
    case LaunchRole::Kind::Main:
        if (const QString note = unopenedLinkNote(arguments); !note.isEmpty())
            qCWarning(lcApp).noquote() << note;
        break;
    }
    m_first = newWindow(arguments);
    // Registered before the main role runs, so the starter is in place for whatever that role
    // opens.
    m_services.windows().setWindowStarter([this](const QStringList &windowArguments) {
        // Each window's application logs how it was launched.
        qCInfo(lcApp).noquote() << "launch args:" << redactArguments(windowArguments).join(u' ');
        // `created` is filled before the role's start-up finishes, so the host gets its window at
        // once and the returned future is not awaited.
        WindowRuntime *created = nullptr;
        startSubWindow(decideRole(windowArguments), created);
        return MultiWindowHost::StartedWindow {
            created ? &created->windowManager() : nullptr, created};
    });
    auto *main = new MainWindowRole(*m_first, m_onFailure);
    // Connected before run(), or a ready signal sent during the start-up would be missed.
    connect(main, &MainWindowRole::ready, this, &AppEntry::mainWindowReady);
    return main->run();
}

// Makes a runtime and wires its requests. The quit is queued, so the code that asked for the end
// can finish first.
WindowRuntime *AppEntry::newWindow(const QStringList &bootArgs)
{
    auto *runtime = new WindowRuntime(m_services, bootArgs);
    // When no window is in use any more the program ends.
    connect(&runtime->context(), &WindowContext::programEndRequested, qApp, &QCoreApplication::quit,
        Qt::QueuedConnection);
    connect(runtime, &WindowRuntime::reloadAllRequested, runtime,
        [runtime] { reloadAllWindows(runtime->context()); });
    return runtime;
}

QFuture<void> AppEntry::startSubWindow(const LaunchRole &role, WindowRuntime *&created)
{
    // The window boots with its id as text, for example "multi_window", "3", and is entered in the
    // map before its role runs, so subWindow() already finds it during start-up.
    created = newWindow({u"multi_window"_s, QString::number(role.windowId)});
    m_subWindows.insert(role.windowId, created);
    return (new SubWindowRole(*created, role.windowId, role.windowType, role.arguments))->run();
}

// Null for an unknown id and for a window already destroyed.
WindowRuntime *AppEntry::subWindow(int windowId) const
{
    return m_subWindows.value(windowId).data();
}
