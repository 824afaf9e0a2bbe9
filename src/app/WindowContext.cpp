/*
 * Wires up what one window needs and serves its models' requests. The constructor makes the bus
 * channel and the multi-window manager, then installs the context as the models' window services;
 * the destructor deletes the children before it withdraws that registration. Toast requests leave
 * as signals, calls to other windows go to the channel or the manager, and a token connection
 * becomes a ConnectRequest. Widgets find their context through a property on their top-level
 * window.
 */
#include "WindowContext.h"

#include <QVariant>
#include <QWidget>

#include "app/ConnectHelper.h"
#include "app/MultiWindowManager.h"
#include "app/ProcessServices.h"
#include "app/WindowBus.h"
#include "common/Logging.h"
#include "models/session/FFI.h"
#include "models/window/DraggablePositions.h"
#include "platform/WindowManager.h"

namespace {
// attachTo writes this key and `of` reads it, so both must use the same name.
constexpr char kContextProperty[] = "velthar.windowContext";
}

WindowContext::WindowContext(ProcessServices &services, QStringList bootArgs, QObject *parent)
    : ModelContext(
        services.coreOpener(), services.facts(), services.clock(), std::move(bootArgs), parent)
    , m_services(services)
    , m_channel(new WindowChannel(services.bus(), this))
    , m_multiWindowManager(new QuorvaneMultiWindowManager(*this))
    , m_wakelock(options(), services.wakeLock())
    , m_hostChannel(services.hostChannel())
{
    // Installed after the channel and the manager exist, because callWindow and callWindowOfKind
    // use those pointers unchecked.
    setWindowServices(this);
}

WindowContext::~WindowContext()
{
    // Sessions and sub-window logic may still call the bus or the core while they go.
    deleteChildrenBeforeBinding();
    setWindowServices(nullptr);
}

FFI &WindowContext::createGlobalFfi()
{
    // A second call returns the same object, so it is put into the registry once.
    if (!m_globalFfi) {
        qCDebug(lcApp) << "_globalFFI init";
        m_globalFfi = new FFI(*this, std::nullopt, this);
        registry().put(m_globalFfi);
        qCDebug(lcApp) << "_globalFFI init end";
    }
    return *m_globalFfi;
}

DraggablePositions &WindowContext::draggablePositions()
{
    if (!m_draggablePositions)
        m_draggablePositions = new DraggablePositions(*this, this);
    return *m_draggablePositions;
}

void WindowContext::showSessionToast(
    const QString &text, ToastStyle style, std::chrono::milliseconds duration)
{
    Q_EMIT sessionToastRequested(text, style == ToastStyle::error, int(duration.count()));
}

void WindowContext::showLoadingToast(std::chrono::milliseconds duration)
{
    Q_EMIT loadingToastRequested(int(duration.count()));
}

void WindowContext::showToast(const QString &text)
{
    Q_EMIT toastRequested(text);
}

QFuture<QJsonValue> WindowContext::callWindow(
    int windowId, const QString &method, const QJsonValue &argument)
{
    return m_channel->call(windowId, method, argument);
}

QFuture<QJsonValue> WindowContext::callWindowOfKind(
    WindowType kind, const QString &method, const QJsonValue &argument)
{
    return m_multiWindowManager->call(kind, method, argument);
}

QFuture<void> WindowContext::connectWithToken(const QString &peerId, UriLinkType kind,
    const std::optional<QString> &connToken, const QString &loginMethod)
{
    ConnectRequest request;
    request.id = peerId;
    request.isFileTransfer = kind == UriLinkType::fileTransfer;
    request.isViewCamera = kind == UriLinkType::viewCamera;
    request.isTerminal = kind == UriLinkType::terminal;
    // An rdp link sets both isTcpTunneling and isRDP; a portForward link sets the first alone.
    request.isTcpTunneling = kind == UriLinkType::portForward || kind == UriLinkType::rdp;
    request.isRDP = kind == UriLinkType::rdp;
    request.connToken = connToken;
    request.loginMethod = loginMethod;
    return connecthelper::connect(*this, request);
}

WindowContext *WindowContext::of(const QWidget *widget)
{
    if (!widget)
        return nullptr;
    // window() gives the top-level ancestor, so the property must be set there. Without it the
    // value is a null pointer, and the cast returns null.
    const QWidget *window = widget->window();
    return qobject_cast<WindowContext *>(window->property(kContextProperty).value<QObject *>());
}

void WindowContext::attachTo(QWidget *window)
{
    window->setProperty(kContextProperty, QVariant::fromValue<QObject *>(this));
}
