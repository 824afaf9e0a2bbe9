/*
 * Builds and holds what the models of one window share: the core binding, the window state, the
 * options, the instance registry and the services the window layer supplies. Each service pointer
 * starts at a built-in fallback, so models can call through it before a window exists, and setting
 * null returns to that fallback. A sub-window's role has to be set before the platform is
 * initialised, because the window id is passed along then. On destruction the children go in
 * reverse order, with the binding kept for last.
 */
#include "ModelContext.h"

#include <stdexcept>

#include <QPointer>

#include "binding/PlatformFFI.h"
#include "common/Logging.h"
#include "models/services/SessionDialogs.h"
#include "models/services/SessionWindowServices.h"
#include "models/services/WindowServices.h"
#include "models/window/DesktopTabController.h"
#include "models/window/StateGlobal.h"
#include "models/window/WindowModels.h"
#include "platform/KeyboardLocks.h"

namespace {

/// Until the window layer hands in its services: every request is logged and answered with
/// nothing, so a model made outside a window never crashes.
class UnsetWindowServices final : public WindowServices
{
public:
    void showToast(const QString &) override
    {
        qCWarning(lcWindows) << "a toast was asked for before the window could show it";
    }
    QFuture<QJsonValue> callWindow(int windowId, const QString &method, const QJsonValue &) override
    {
        qCWarning(lcWindows) << "no window bus yet for the call" << method << "to" << windowId;
        // The future fails here, so a caller waiting for one particular window can tell this from
        // an answer; the call by window kind below finishes normally with a null value instead.
        return QtFuture::makeExceptionalFuture<QJsonValue>(
            std::make_exception_ptr(std::runtime_error("no window bus")));
    }
    QFuture<QJsonValue> callWindowOfKind(
        WindowType, const QString &method, const QJsonValue &) override
    {
        qCWarning(lcWindows) << "no window bus yet for the call" << method;
        return QtFuture::makeReadyFuture(QJsonValue());
    }
};

/// A session's dialog layer before the window can show dialogs: every request is logged.
class UnsetSessionDialogs final : public SessionDialogs
{
public:
    void msgBox(const MsgBoxRequest &request, MsgBoxActions) override
    {
        qCWarning(lcWindows).noquote() << "no dialog layer for the message box" << request.type;
    }
    void showDialog(const SessionDialog &dialog) override
    {
        qCWarning(lcWindows).noquote() << "no dialog layer for the dialog" << dialog.tag;
    }
    QString showLoading(const QString &, std::function<void()>) override
    {
        qCWarning(lcWindows) << "no dialog layer for a loading dialog";
        return {};
    }
    void dismissAll() override { }
    void dismissByTag(const QString &) override { }
    bool existing(const QString &) const override { return false; }
};

/// Until the window layer hands in what it does for sessions: requests are logged.
class UnsetSessionWindowServices final : public SessionWindowServices
{
public:
    std::unique_ptr<SessionDialogs> createDialogManager(const QUuid &) override
    {
        // The caller owns the manager it gets. One created before setSessionWindow supplies the
        // real services is not swapped afterwards and goes on only logging its requests.
        return std::make_unique<UnsetSessionDialogs>();
    }
    void closeConnection(const std::optional<QString> &) override
    {
        qCWarning(lcWindows) << "no window to close a session's tab";
    }
    bool handleUriLink(const QString &) override
    {
        qCWarning(lcWindows) << "no window to open a link";
        return false;
    }
    QFuture<void> closeAllSubWindows() override
    {
        qCWarning(lcWindows) << "no window to close the sub-windows";
        return QtFuture::makeReadyFuture();
    }
    void closeWindow() override { qCWarning(lcWindows) << "no window to close"; }
    void windowOnTop() override { qCWarning(lcWindows) << "no main window to bring forward"; }
    QFuture<QList<QRectF>> screenRects() override
    {
        qCWarning(lcWindows) << "no window to read the screens";
        // An already finished future lets a waiting caller continue at once, with no screens to
        // choose from.
        return QtFuture::makeReadyFuture(QList<QRectF>());
    }
    QFuture<void> moveToScreenAndSetFullscreen(const QRectF &) override
    {
        qCWarning(lcWindows) << "no window to move";
        return QtFuture::makeReadyFuture();
    }
    void openMonitorInNewTabOrWindow(
        int, const QString &, int, const std::optional<QRectF> &) override
    {
        qCWarning(lcWindows) << "no window to open a display in";
    }
};

} // namespace

// Members are initialised in the order the class declares them, not the order written here. The
// binding must therefore be declared before the state and options that take it, and each fallback
// before the pointer set from it.
ModelContext::ModelContext(
    CoreOpener openCore, PlatformFacts &facts, Clock &clock, QStringList bootArgs, QObject *parent)
    : QObject(parent)
    , m_bootArgs(std::move(bootArgs))
    , m_clock(clock)
    , m_platformFFI(new PlatformFFI(std::move(openCore), facts, this))
    , m_stateGlobal(new StateGlobal(*m_platformFFI, this))
    , m_options(*m_platformFFI)
    , m_unsetServices(std::make_unique<UnsetWindowServices>())
    , m_windowServices(m_unsetServices.get())
    , m_unsetSessionWindow(std::make_unique<UnsetSessionWindowServices>())
    , m_sessionWindow(m_unsetSessionWindow.get())
    , m_systemKeyboardLocks(KeyboardLocks::create())
    , m_keyboardLocks(m_systemKeyboardLocks.get())
{
}

ModelContext::~ModelContext()
{
    // This has to run in the destructor body: QObject deletes remaining children only after this
    // class's own members, such as the options and the registry, are gone, and children may still
    // use those.
    deleteChildrenBeforeBinding();
}

void ModelContext::deleteChildrenBeforeBinding()
{
    // Newest first: what was made later (windows, their pages) may use what was made before
    // it (the window's state) while it goes.
    QList<QPointer<QObject>> made;
    // The list is copied first because each delete changes children(). Deleting one child may also
    // take another with it; its QPointer is then null and the delete does nothing.
    for (QObject *child : children()) {
        if (child != m_platformFFI)
            made.prepend(child);
    }
    for (const QPointer<QObject> &child : made)
        delete child.data();
}

void ModelContext::setSubWindowRole(int windowId, WindowType type)
{
    // The id is kept here for initPlatform and also handed to the window state, so both must
    // change together.
    m_windowId = windowId;
    m_windowType = type;
    m_stateGlobal->setWindowId(windowId);
}

DesktopTabController *ModelContext::tabController()
{
    return m_registry.find<DesktopTabController>();
}

WindowModels &ModelContext::windowModels()
{
    // Made at the first request, as a child newer than the window state, so it is also deleted
    // before that state.
    if (!m_windowModels)
        m_windowModels = new WindowModels(*this, this);
    return *m_windowModels;
}

void ModelContext::setWindowServices(WindowServices *services)
{
    // The pointer is never null, so callers need no check. The services are not owned: whoever set
    // them must keep them alive until they are replaced or reset with null.
    m_windowServices = services ? services : m_unsetServices.get();
}

void ModelContext::setKeyboardLocks(KeyboardLocks *locks)
{
    m_keyboardLocks = locks ? locks : m_systemKeyboardLocks.get();
}

void ModelContext::setSessionWindow(SessionWindowServices *window)
{
    m_sessionWindow = window ? window : m_unsetSessionWindow.get();
}

QFuture<void> ModelContext::initPlatform(const QString &appType)
{
    return m_platformFFI->init(appType, {m_desktopType == DesktopType::cm, m_windowId});
}

bool ModelContext::isInHomePage()
{
    const DesktopTabController *tabs = tabController();
    // Without a registered controller the answer is false. A controller with no tabs yet has
    // selection 0 and so counts as home.
    return tabs && tabs->selected() == 0;
}
