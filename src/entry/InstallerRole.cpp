#include "InstallerRole.h"

#include "app/WindowHelpers.h"
#include "common/Async.h"
#include "entry/WindowRuntime.h"
#include "ui/pages/InstallPage.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

InstallerRole::InstallerRole(WindowRuntime &runtime, StartupFailureHandler onFailure)
    : QObject(&runtime)
    , m_runtime(runtime)
    , m_onFailure(std::move(onFailure))
{
}

QFuture<void> InstallerRole::run()
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    async::onFinished(m_runtime.initEnv(u"main"_s), this, [this, promise](QFuture<void> opened) {
        WindowContext &context = m_runtime.context();
        PlatformFFI &ffi = context.platformFFI();
        if (failedToStart(opened, ffi, m_onFailure)) {
            promise->finish();
            return;
        }
        m_runtime.runApp([&context](AppWindow &) { return new InstallPage(context); }, theme::preference(ffi));
        m_runtime.window().setMaximizable(false);
        connect(&m_runtime.window(), &AppWindow::closeRequested, qApp, &QCoreApplication::quit);
        WindowManager &window = m_runtime.windowManager();
        window.waitUntilReadyToShow(m_runtime.hiddenTitleBarOptions(QSize(800, 600), true), [this, promise] {
            WindowManager &window = m_runtime.windowManager();
            m_runtime.window().setOwnTitleBar(window.titleBarStyle() == WindowManager::TitleBarStyle::Hidden);
            window.setTitle(windowName(m_runtime.context()));
            window.show();
            window.focus();
            window.setOpacity(1.0);
            window.center();
            promise->finish();
        });
    });
    return promise->future();
}
