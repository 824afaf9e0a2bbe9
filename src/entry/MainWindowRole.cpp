/*
 * Brings up the main window in stages and keeps it in step with the system's look afterwards.
 * run() prepares the window and opens the core, then works through a fixed sequence of steps that
 * ends in buildRoot(), which wires the handlers and installs the page. When the native window is
 * ready, readyStep() restores the frame and looks at links, and finishShowing() settles whether
 * the window appears and emits ready(). The order matters, since the stages rely on the core, the
 * models and the handlers set up before them.
 */
#include "MainWindowRole.h"

#include <QJsonObject>

#include "QuorvaneFlagOps.h"
#include "QuorvaneMainOps.h"
#include "app/ConnectHelper.h"
#include "app/MultiWindowManager.h"
#include "app/ProcessServices.h"
#include "app/UriLinks.h"
#include "app/WindowFrames.h"
#include "app/WindowHelpers.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "common/Logging.h"
#include "entry/MainWindowCalls.h"
#include "entry/WindowRuntime.h"
#include "models/accounts/AbModel.h"
#include "models/accounts/GroupModel.h"
#include "models/accounts/PeerTabModel.h"
#include "models/accounts/UserModel.h"
#include "models/cm/ServerModel.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/window/StateGlobal.h"
#include "models/window/WindowModels.h"
#include "ui/dialogs/OverlayDialogManager.h"
#include "ui/pages/DesktopHomePage.h"
#include "ui/pages/DesktopTabPage.h"
#include "ui/theme/WindowTheme.h"

using namespace Qt::StringLiterals;

namespace {

constexpr auto kUpdateCheckDelay = std::chrono::milliseconds(1000);
/// The main window's frame until a saved one is restored.
const QSize kDefaultSize(960, 600);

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
    // Must precede initEnv: WindowRuntime reads the desktop type when the core has opened, to
    // choose between the main window's theme handling and that of the other windows.
    context.setDesktopType(DesktopType::main);
    // The main window has id 0, the id finishShowing() registers as active and readyStep() looks
    // for.
    context.channel().attach(0);
    m_runtime.windowManager().setPreventClose(true);
    m_runtime.window().resize(kDefaultSize);
    m_runtime.windowManager().center();

    return async::then(m_runtime.initEnv(u"main"_s, m_onFailure), this, [this](bool started) {
        if (!started)
            return async::done();
        checkUpdate();
        FFI &global = m_runtime.globalFfi();
        WindowModels &models = m_runtime.context().windowModels();
        QuorvaneMainOps &core = m_runtime.context().platformFFI().mainOps();
        return async::inSequence(this,
            {
                [this, &core] {
                    // A failed status check is tolerated, so it does not keep the window from
                    // being built.
                    return async::tolerant(
                        core.mainCheckConnectStatus(), this, "connection status:");
                },
                [this, &global, &models] {
                    // App-wide events no other handler takes go to the global session.
                    global.ffiModel().updateEventListener(global.sessionId(), QString());
                    models.serverModel().startService(); // runs on by itself
                    // The step ends when both caches are loaded, so the user refresh in the next
                    // step comes after them.
                    return async::whenAll(
                        this, {models.abModel().loadCache(), models.groupModel().loadCache()});
                },
                [this, &models] {
                    models.userModel().refreshCurrentUser();
                    buildRoot();
                    return async::done();
                },
            });
    });
}

void MainWindowRole::checkUpdate()
{
    WindowContext &context = m_runtime.context();
    if (context.options().isCustomClient())
        return;
    // The handler is held by the platform layer and may be called after the context is gone, hence
    // the guarded pointer.
    QPointer<WindowContext> guard(&context);
    context.platformFFI().registerEventHandler(u"check_software_update_finish"_s,
        u"check_software_update_finish"_s, [guard](const QJsonObject &event) {
            const QJsonValue url = event.value("url"_L1);
            if (guard && url.isString())
                guard->stateGlobal().setUpdateUrl(url.toString());
            return async::done();
        });
    // The request goes out after the handler is registered, so its event cannot arrive unheard.
    // The delay keeps it out of the start-up's first second.
    context.clock().singleShot(kUpdateCheckDelay, &context,
        [&context] { context.platformFFI().mainOps().mainGetSoftwareUpdateUrl(); });
}

void MainWindowRole::buildRoot()
{
    WindowContext &context = m_runtime.context();
    AppWindow &window = m_runtime.window();
    WindowModels &models = context.windowModels();

    window.setReportsLeftShift(true);
    connect(
        &window, &AppWindow::leftShiftChanged, &models.peerTabModel(), &PeerTabModel::setShiftDown);
    connect(&context.services().colorScheme(), &ColorScheme::changed, this,
        &MainWindowRole::onSystemBrightnessChanged);
    // Opens the channel to the other windows, so their calls can be answered before this window is
    // first shown.
    installMainWindowCalls(m_runtime);
    urilinks::listenUniLinks(context);
    context.multiWindowManager().registerActiveWindowListener(
        [&context] { return context.multiWindowManager().onActiveWindowChanged(); });

    ServerModel::WindowHooks hooks;
    hooks.bringToFront = [&context] { windowOnTop(context); };
    hooks.dismissDialog
        = [&window](const QString &tag) { window.dialogManager().dismissByTag(tag); };
    // The hooks are filled in completely before they are handed over. They hold references to the
    // context and the window, so the model must not call them once those are gone.
    models.serverModel().setWindowHooks(hooks);
    m_runtime.runApp([&context](AppWindow &) {
        return new DesktopTabPage(context, new DesktopHomePage(context));
    });

    const bool alwaysOnTop
        = context.options().buildinOption(u"main-window-always-on-top"_s) == "Y"_L1;
    // No size is given, so the default from run() stands until a saved frame is restored. Any
    // option value other than "Y" asks for a window that is not kept on top.
    m_runtime.windowManager().waitUntilReadyToShow(
        m_runtime.hiddenTitleBarOptions(std::nullopt, false, alwaysOnTop), [this] { readyStep(); });
}

void MainWindowRole::readyStep()
{
    WindowContext &context = m_runtime.context();
    // The restore's outcome is not looked at: a window without a usable saved frame goes on to be
    // shown as well.
    async::onFinished(windowframes::restoreWindowPosition(context, WindowType::Main), this,
        [this, &context](QFuture<void>) {
            const bool handledByUniLinks = urilinks::initUniLinks(context);
            qCDebug(lcApp) << "handled by uni links:" << handledByUniLinks;
            // The boot arguments are tried only when initUniLinks handled nothing, so one start
            // does not act on two links.
            const bool handled
                = handledByUniLinks || urilinks::handleUriLink(context, context.bootArgs());
            // A bare link brought this window to the front: it stays shown.
            finishShowing(handled && !context.multiWindowManager().activeWindows().contains(0));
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
        // A window hidden for a link is not registered, so the active windows list does not count
        // it.
        context.multiWindowManager().registerActiveWindow(0);
    }
    // Applies to the hidden window too: when something shows it later, it must not still be
    // transparent.
    window.setOpacity(1.0);
    window.setTitle(windowName(context));
    window.setResizable(!context.platformFFI().flagOps().isIncomingOnly());
    Q_EMIT ready();
}

void MainWindowRole::onSystemBrightnessChanged(bool dark)
{
    // With a fixed light or dark theme the system's change is of no concern, and the core keeps
    // the user's choice.
    if (m_runtime.window().theme().mode() != ThemeMode::system)
        return;
    PlatformFFI &ffi = m_runtime.context().platformFFI();
    // The window follows the system by itself; the core learns the new look.
    ffi.mainOps().mainChangeTheme(dark ? u"dark"_s : u"light"_s);
}
