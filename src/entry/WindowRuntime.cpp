/*
 * Owns what a window of any role needs: its context, its native window and the links between them.
 * A role calls initEnv() first and goes on only when it gives true, then runApp() to install its
 * page, and it can use readyToShow() to wait for the native window. Theme and language events from
 * the core are wired in between, differently for the main window and for the others.
 */
#include "WindowRuntime.h"

#include <QJsonObject>
#include <QPromise>

#include "QuorvaneMainOps.h"
#include "app/ProcessServices.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/window/CoreQueries.h"
#include "models/window/StateGlobal.h"
#include "ui/theme/WindowTheme.h"
#include "ui/widgets/WindowBorderLine.h"

using namespace Qt::StringLiterals;

WindowRuntime::WindowRuntime(ProcessServices &services, QStringList bootArgs, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_context(new WindowContext(services, std::move(bootArgs), this))
    , m_window(std::make_unique<AppWindow>(*m_context, services.colorScheme()))
{
    m_context->setNativeWindow(&m_window->windowManager());
    connect(m_context, &WindowContext::rebuildRequested, m_window.get(), &AppWindow::rebuild);
    // The window state and the native window follow each other.
    WindowManager *frame = &m_window->windowManager();
    // Full screen goes from the state to the native window, while maximizing is reported from the
    // native window to the state.
    connect(&m_context->stateGlobal(), &StateGlobal::nativeFullscreenRequested, frame,
        [frame](int, bool fullscreen) { frame->setFullScreen(fullscreen); });
    connect(frame, &WindowManager::maximizedChanged, &m_context->stateGlobal(),
        &StateGlobal::setMaximized);
}

WindowRuntime::~WindowRuntime()
{
    // The widgets go before the context their views refer to.
    m_window.reset();
}

QFuture<bool> WindowRuntime::initEnv(const QString &appType, const StartupFailureHandler &onFailure)
{
    auto opened = m_context->initPlatform(appType);
    // whenFinished continues after a failure too, so failedToStart() can read the error from
    // `opened`. The handler is copied, because a caller's own may be gone by the time the core has
    // opened.
    return async::then(async::whenFinished(opened, this), this, [this, opened, onFailure] {
        if (failedToStart(opened, m_context->platformFFI(), onFailure))
            return false;
        m_context->createGlobalFfi();
        registerEventHandlers();
        return true;
    });
}

void WindowRuntime::registerEventHandlers()
{
    PlatformFFI &ffi = m_context->platformFFI();
    // The role must have set its desktop type before initEnv, or its window gets the wrong side of
    // the theme exchange.
    if (m_context->desktopType() == DesktopType::main) {
        // The main window keeps the user's theme and tells the core, which tells the others.
        m_window->theme().setMainWindow(
            [&ffi](const QString &mode) { return ffi.mainOps().mainChangeTheme(mode); });
        return;
    }
    // The platform layer keeps the handlers, so they check that the runtime still exists.
    QPointer<WindowRuntime> self(this);
    ffi.registerEventHandler(u"theme"_s, u"theme"_s, [self](const QJsonObject &event) {
        const QJsonValue dark = event.value("dark"_L1);
        if (self && dark.isString())
            self->m_window->theme().changeDarkMode(themeModeFromText(dark.toString()));
        return async::done();
    });
    // The event's content is not read; the signal asks for a reload of everything.
    ffi.registerEventHandler(u"language"_s, u"language"_s, [self](const QJsonObject &) {
        if (self)
            Q_EMIT self->reloadAllRequested();
        return async::done();
    });
}

void WindowRuntime::runApp(AppWindow::PageBuilder page)
{
    // The preference is loaded before the page is set, and the border line below takes its first
    // colour from it.
    m_window->theme().loadPreference();
    m_window->setPageBuilder(std::move(page));
    // No line may be needed; when there is one, it follows later theme changes.
    if (auto *line = workaroundWindowBorder(*m_context, m_window.get(), m_window->theme().isDark()))
        connect(&m_window->theme(), &WindowTheme::darkChanged, line, &WindowBorderLine::setDark);
}

QFuture<void> WindowRuntime::readyToShow(const WindowManager::Options &options)
{
    // The one adapter from the window manager's callback to a future.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> ready = promise->future();
    windowManager().waitUntilReadyToShow(options, [promise] { promise->finish(); });
    return ready;
}

// An unset size or alwaysOnTop is passed on unset instead of being replaced by a default here.
WindowManager::Options WindowRuntime::hiddenTitleBarOptions(
    std::optional<QSize> size, bool center, std::optional<bool> alwaysOnTop)
{
    WindowManager::Options options;
    options.size = size;
    options.center = center;
    options.alwaysOnTop = alwaysOnTop;
    options.backgroundColor = Qt::transparent;
    options.skipTaskbar = false;
    // Despite the method's name, the compatible mode gets the normal title bar. This asks the
    // platform layer, so the roles call it after initEnv.
    options.titleBarStyle = useCompatibleUiMode(m_context->platformFFI())
        ? WindowManager::TitleBarStyle::Normal
        : WindowManager::TitleBarStyle::Hidden;
    return options;
}
