#include "WindowContext.h"

#include "app/DesktopTabController.h"
#include "app/MultiWindowManager.h"
#include "app/ProcessServices.h"
#include "app/WindowBus.h"
#include "platform/WindowManager.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr char kContextProperty[] = "velthar.windowContext";
}

WindowContext::WindowContext(ProcessServices &services, QStringList bootArgs, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_bootArgs(std::move(bootArgs))
    , m_platformFFI(new PlatformFFI(services.coreOpener(), services.facts(), this))
    , m_stateGlobal(new StateGlobal(*m_platformFFI, this))
    , m_tabController(new DesktopTabController(this))
    , m_channel(new WindowChannel(services.bus(), this))
    , m_multiWindowManager(new QuorvaneMultiWindowManager(*this))
    , m_options(*m_platformFFI)
    , m_wakelock(m_options, services.wakeLock())
    , m_hostChannel(services.hostChannel())
{
    m_registry.put(m_tabController);
}

WindowContext::~WindowContext() = default;

void WindowContext::setSubWindowRole(int windowId, WindowType type)
{
    m_windowId = windowId;
    m_windowType = type;
    m_stateGlobal->setWindowId(windowId);
}

PlatformFFI::WindowFacts WindowContext::platformWindowFacts() const
{
    return {m_desktopType == DesktopType::cm, m_windowId};
}

QFuture<void> WindowContext::initPlatform(const QString &appType)
{
    return m_platformFFI->init(appType, platformWindowFacts());
}

bool WindowContext::isInHomePage()
{
    const auto *tabs = m_registry.find<DesktopTabController>();
    return tabs && tabs->selected() == 0;
}

WindowContext *WindowContext::of(const QWidget *widget)
{
    if (!widget)
        return nullptr;
    const QWidget *window = widget->window();
    return qobject_cast<WindowContext *>(window->property(kContextProperty).value<QObject *>());
}

void WindowContext::attachTo(QWidget *window)
{
    window->setProperty(kContextProperty, QVariant::fromValue<QObject *>(this));
}
