#include "ConnectionManagerRole.h"

#include <QVBoxLayout>

#include "QuorvaneCmOps.h"
#include "QuorvaneMainOps.h"
#include "app/UriLinks.h"
#include "app/WindowHelpers.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "entry/WindowRuntime.h"
#include "models/cm/CmFileModel.h"
#include "models/cm/ServerModel.h"
#include "models/session/FFI.h"
#include "models/window/WindowModels.h"
#include "ui/dialogs/OverlayDialogManager.h"
#include "ui/pages/DesktopServerPage.h"
#include "ui/widgets/DesktopTab.h"
#include "ui/windows/AppWindow.h"

using namespace Qt::StringLiterals;

namespace {
const QSize kCmWindowSize(300, 490);
constexpr QRgb kSelectedBorderColor = 0xFF0071FF;
constexpr int kMaxLabelWidth = 100;
} // namespace

ConnectionManagerRole::ConnectionManagerRole(
    WindowRuntime &runtime, StartupFailureHandler onFailure)
    : QObject(&runtime)
    , m_runtime(runtime)
    , m_onFailure(std::move(onFailure))
{
}

QFuture<void> ConnectionManagerRole::run()
{
    WindowContext &context = m_runtime.context();
    context.setDesktopType(DesktopType::cm);
    return async::then(
        m_runtime.initEnv(u"cm"_s, m_onFailure), this, [this, &context](bool started) {
            if (!started)
                return async::done();
            ServerModel &server = m_runtime.context().windowModels().serverModel();
            server.setWindowHooks(windowHooks());
            // What the clients do to this machine's files, kept by the global session object.
            FFI &global = *context.globalFfi();
            global.setCmFileModel(new CmFileModel(context, server, &global));
            m_runtime.runApp([&context, &server](AppWindow &) {
                // The clients' tabs come with the client list; until then the page shows the count.
                DesktopTabOptions options;
                options.showMaximize = false;
                options.selectedBorderColor = QColor::fromRgba(kSelectedBorderColor);
                options.maxLabelWidth = kMaxLabelWidth;
                options.pageViewBuilder = [&context, &server](QWidget *pages) {
                    auto *view = new QWidget;
                    auto *column = new QVBoxLayout(view);
                    column->setContentsMargins(0, 0, 0, 0);
                    column->addWidget(new DesktopServerPage(context, server), 1);
                    column->addWidget(pages, 1);
                    return view;
                };
                return DesktopTab::withOwnTabs(context, DesktopTabType::cm, {}, options);
            });
            m_runtime.windowManager().setPreventClose(true);
            connect(
                &m_runtime.window(), &AppWindow::closeRequested, this, [this] { hideCmWindow(); });
            auto hideConfig
                = async::recover(context.platformFFI().cmOps().cmGetConfig(u"hide_cm"_s), this,
                    QString(), "hide_cm:");
            return async::then(hideConfig, this, [this, &server](const QString &config) {
                const bool hidden = config == "true"_L1;
                server.setHideCm(hidden);
                return async::then(hidden ? hideCmWindow(true) : showCmWindow(true), this, [this] {
                    m_runtime.windowManager().setResizable(false);
                    // Links that reach this window go to the core.
                    urilinks::listenUniLinks(m_runtime.context(), false);
                });
            });
        });
}

ServerModel::WindowHooks ConnectionManagerRole::windowHooks()
{
    WindowManager &window = m_runtime.windowManager();
    ServerModel::WindowHooks hooks;
    hooks.showCmWindow = [this] { showCmWindow(); };
    hooks.hideCmWindow = [this] { hideCmWindow(); };
    hooks.bringToFront = [this] { windowOnTop(m_runtime.context()); };
    hooks.minimizeWindow = [&window] { window.minimize(); };
    hooks.closeWindow = [&window] {
        // No client is left: the process ends with its window.
        window.setPreventClose(false);
        window.close();
    };
    hooks.dismissDialog
        = [this](const QString &tag) { m_runtime.window().dialogManager().dismissByTag(tag); };
    return hooks;
}

void ConnectionManagerRole::placeTopRight()
{
    m_runtime.windowManager().setSizeAndAlignment(
        kCmWindowSize, WindowManager::Alignment::TopRight);
}

QFuture<void> ConnectionManagerRole::showCmWindow(bool isStartup)
{
    WindowManager &window = m_runtime.windowManager();
    QuorvaneMainOps &core = m_runtime.context().platformFFI().mainOps();
    if (isStartup) {
        window.waitUntilReadyToShow(
            m_runtime.hiddenTitleBarOptions(kCmWindowSize, false, true), {});
        core.mainHideDock();
        window.show();
        window.focus();
        window.setOpacity(1.0);
        placeTopRight();
        m_cmWindowReady = true;
        return async::done();
    }
    if (!m_cmWindowReady || window.opacity() == 1.0)
        return async::done();
    window.setOpacity(1.0);
    window.focus();
    window.minimize();
    placeTopRight();
    return windowOnTop(m_runtime.context());
}

QFuture<void> ConnectionManagerRole::hideCmWindow(bool isStartup)
{
    WindowManager &window = m_runtime.windowManager();
    QuorvaneMainOps &core = m_runtime.context().platformFFI().mainOps();
    if (isStartup) {
        window.setOpacity(0.0);
        window.waitUntilReadyToShow(m_runtime.hiddenTitleBarOptions(kCmWindowSize), {});
        core.mainHideDock();
        window.minimize();
        window.hide();
        m_cmWindowReady = true;
        return async::done();
    }
    if (!m_cmWindowReady || window.opacity() == 0.0)
        return async::done();
    window.setOpacity(0.0);
    core.mainHideDock();
    window.minimize();
    window.hide();
    return async::done();
}
