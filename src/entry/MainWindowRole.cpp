#include "MainWindowRole.h"

#include "app/ConnectHelper.h"
#include "app/MultiWindowManager.h"
#include "app/ProcessServices.h"
#include "app/WindowFrames.h"
#include "app/WindowHelpers.h"
#include "common/Async.h"
#include "common/Links.h"
#include "common/Logging.h"
#include "entry/MainWindowCalls.h"
#include "entry/WindowRuntime.h"
#include "models/accounts/AbModel.h"
#include "models/accounts/GroupModel.h"
#include "models/accounts/PeerTabModel.h"
#include "models/accounts/UserModel.h"
#include "models/cm/ServerModel.h"
#include "models/session/FFI.h"
#include "ui/pages/DesktopHomePage.h"

#include <QJsonObject>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr int kUpdateCheckDelayMs = 1000;
/// The main window's frame until a saved one is restored.
const QSize kDefaultSize(960, 600);

/// A step whose failure is logged and does not stop the start-up.
QFuture<void> tolerant(QObject *guard, const char *what, QFuture<void> step)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    async::onFinished(step, guard, [promise, what](QFuture<void> done) {
        if (auto error = async::errorOf(done))
            qCWarning(lcApp).noquote() << what << coreErrorText(error);
        promise->finish();
    });
    return promise->future();
}

} // namespace

MainWindowRole::MainWindowRole(WindowRuntime &runtime, StartupFailureHandler onFailure)
    : QObject(&runtime)
    , m_runtime(runtime)
    , m_onFailure(std::move(onFailure))
{
}

QFuture<void> MainWindowRole::run()
{
    WindowContext &context = m_runtime.context();
    context.setDesktopType(DesktopType::main);
    context.channel().attach(0);
    m_runtime.windowManager().setPreventClose(true);
    m_runtime.window().resize(kDefaultSize);
    m_runtime.windowManager().center();
    connect(&m_runtime.window(), &AppWindow::closeRequested, this, &MainWindowRole::onCloseRequested);

    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    async::onFinished(m_runtime.initEnv(u"main"_s), this, [this, promise](QFuture<void> opened) {
        PlatformFFI &ffi = m_runtime.context().platformFFI();
        if (failedToStart(opened, ffi, m_onFailure)) {
            promise->finish();
            return;
        }
        checkUpdate();
        FFI &global = m_runtime.globalFfi();
        QuorvaneImpl &core = ffi.ffiBind();
        async::onFinished(
            async::inSequence(this, {
                [this, &core] { return tolerant(this, "connection status:", core.mainCheckConnectStatus()); },
                [this, &global] {
                    global.serverModel().startService(); // runs on by itself
                    return async::whenAll(this, {global.abModel().loadCache(), global.groupModel().loadCache()});
                },
                [this, &global] {
                    global.userModel().refreshCurrentUser();
                    buildRoot();
                    return async::done();
                },
            }),
            this, [promise](QFuture<void>) { promise->finish(); });
    });
    return promise->future();
}

void MainWindowRole::checkUpdate()
{
    WindowContext &context = m_runtime.context();
    if (context.options().isCustomClient())
        return;
    QPointer<WindowContext> guard(&context);
    context.platformFFI().registerEventHandler(
        u"check_software_update_finish"_s, u"check_software_update_finish"_s,
        [guard](const QJsonObject &event) {
            const QJsonValue url = event.value("url"_L1);
            if (guard && url.isString())
                guard->stateGlobal().setUpdateUrl(url.toString());
            return async::done();
        });
    QTimer::singleShot(kUpdateCheckDelayMs, &context, [guard] {
        if (guard)
            guard->platformFFI().ffiBind().mainGetSoftwareUpdateUrl();
    });
}

void MainWindowRole::buildRoot()
{
    WindowContext &context = m_runtime.context();
    AppWindow &window = m_runtime.window();
    FFI &global = m_runtime.globalFfi();
    PlatformFFI &ffi = context.platformFFI();

    window.setReportsLeftShift(true);
    connect(&window, &AppWindow::leftShiftChanged, &global.peerTabModel(), &PeerTabModel::setShiftDown);
    connect(&context.services().colorScheme(), &ColorScheme::changed, this,
            &MainWindowRole::onSystemBrightnessChanged);
    installMainWindowCalls(m_runtime);
    context.multiWindowManager().registerActiveWindowListener(
        [&context] { return context.multiWindowManager().onActiveWindowChanged(); });

    m_runtime.runApp(
        [&context](AppWindow &) {
            auto *home = new DesktopHomePage(context);
            QObject::connect(home, &DesktopHomePage::connectRequested, home,
                             [&context](const QString &peerId, bool fileTransfer) {
                                 ConnectRequest request;
                                 request.peerId = peerId;
                                 if (fileTransfer)
                                     request.kind = LinkRequest::Kind::FileTransfer;
                                 connectMainDesktop(context, request);
                             });
            return home;
        },
        theme::preference(ffi));

    const bool alwaysOnTop = ffi.ffiBind().mainGetBuildinOption(u"main-window-always-on-top"_s) == "Y"_L1;
    m_runtime.windowManager().waitUntilReadyToShow(
        m_runtime.hiddenTitleBarOptions(std::nullopt, false, alwaysOnTop), [this] { readyStep(); });
}

void MainWindowRole::readyStep()
{
    WindowContext &context = m_runtime.context();
    async::onFinished(windowframes::restoreWindowPosition(context, WindowType::Main), this, [this, &context](QFuture<void>) {
        // This platform hands the application no links of its own yet.
        const bool handledByUniLinks = false;
        qCDebug(lcApp) << "handled by uni links:" << handledByUniLinks;
        const QString prefix = context.platformFFI().ffiBind().mainUriPrefixSync();
        const auto link = parseCommandLineLink(context.bootArgs(), prefix);
        if (!link) {
            finishShowing(false);
            return;
        }
        // A link that fails to open its session shows the main window after all, so the
        // program never runs on without a visible window.
        async::onFinished(connectMainDesktop(context, connectRequestFrom(*link)), this,
                          [this](QFuture<bool> opened) {
                              finishShowing(!async::errorOf(opened) && opened.result());
                          });
    });
}

void MainWindowRole::finishShowing(bool openedByLink)
{
    WindowContext &context = m_runtime.context();
    WindowManager &window = m_runtime.windowManager();
    if (openedByLink) {
        window.hide();
    } else {
        window.show();
        window.focus();
        context.multiWindowManager().registerActiveWindow(0);
    }
    window.setOpacity(1.0);
    window.setTitle(windowName(context));
    m_runtime.window().setOwnTitleBar(window.titleBarStyle() == WindowManager::TitleBarStyle::Hidden);
    window.setResizable(!context.platformFFI().ffiBind().isIncomingOnly());
    Q_EMIT ready();
}

void MainWindowRole::onCloseRequested()
{
    WindowContext &context = m_runtime.context();
    async::onFinished(windowframes::saveWindowPosition(context, WindowType::Main), this, [this, &context](QFuture<void>) {
        m_runtime.windowManager().hide();
        context.multiWindowManager().unregisterActiveWindow(0);
    });
}

void MainWindowRole::onSystemBrightnessChanged(bool dark)
{
    PlatformFFI &ffi = m_runtime.context().platformFFI();
    if (theme::preference(ffi) != ThemeMode::system)
        return;
    // The window follows the system by itself; the core learns the new look.
    ffi.ffiBind().mainChangeTheme(dark ? u"dark"_s : u"light"_s);
}
