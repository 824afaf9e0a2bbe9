#include "WindowRuntime.h"

#include "app/CoreQueries.h"
#include "app/ProcessServices.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/session/FFI.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

WindowRuntime::WindowRuntime(ProcessServices &services, QStringList bootArgs, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_context(new WindowContext(services, std::move(bootArgs), this))
    , m_window(std::make_unique<AppWindow>(*m_context, services.colorScheme()))
{
    m_context->setNativeWindow(&m_window->windowManager());
    connect(m_context, &WindowContext::rebuildRequested, m_window.get(), &AppWindow::rebuild);
}

WindowRuntime::~WindowRuntime()
{
    // The widgets go before the context their views refer to.
    m_window.reset();
}

QFuture<void> WindowRuntime::initEnv(const QString &appType)
{
    return async::inSequence(this, {
        [this, appType] { return m_context->initPlatform(appType); },
        [this] {
            initGlobalFfi();
            registerEventHandlers();
            return async::done();
        },
    });
}

void WindowRuntime::initGlobalFfi()
{
    qCDebug(lcApp) << "_globalFFI init";
    m_globalFfi = new FFI(*m_context, std::nullopt, m_context);
    qCDebug(lcApp) << "_globalFFI init end";
    m_context->registry().put(m_globalFfi);
}

void WindowRuntime::registerEventHandlers()
{
    if (m_context->desktopType() == DesktopType::main)
        return;
    PlatformFFI &ffi = m_context->platformFFI();
    QPointer<WindowRuntime> self(this);
    ffi.registerEventHandler(u"theme"_s, u"theme"_s, [self](const QJsonObject &event) {
        const QJsonValue dark = event.value("dark"_L1);
        if (self && dark.isString())
            self->m_window->changeDarkMode(theme::modeFromText(dark.toString()));
        return async::done();
    });
    ffi.registerEventHandler(u"language"_s, u"language"_s, [self](const QJsonObject &) {
        if (self)
            Q_EMIT self->reloadAllRequested();
        return async::done();
    });
}

void WindowRuntime::runApp(AppWindow::PageBuilder page, ThemeMode mode)
{
    m_window->changeDarkMode(mode);
    m_window->setPageBuilder(std::move(page));
}

WindowManager::Options WindowRuntime::hiddenTitleBarOptions(std::optional<QSize> size, bool center,
                                                            std::optional<bool> alwaysOnTop)
{
    WindowManager::Options options;
    options.size = size;
    options.center = center;
    options.alwaysOnTop = alwaysOnTop;
    options.backgroundColor = Qt::transparent;
    options.skipTaskbar = false;
    options.titleBarStyle = useCompatibleUiMode(m_context->platformFFI())
        ? WindowManager::TitleBarStyle::Normal
        : WindowManager::TitleBarStyle::Hidden;
    return options;
}
