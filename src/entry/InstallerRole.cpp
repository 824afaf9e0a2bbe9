/*
 * Opens the core as "main", installs the page, waits until the native window is ready and then
 * shows it, as one chain of futures in which a failed start skips the rest.
 */
#include "InstallerRole.h"

#include "app/WindowHelpers.h"
#include "common/Async.h"
#include "entry/WindowRuntime.h"
#include "ui/pages/InstallPage.h"

using namespace Qt::StringLiterals;

InstallerRole::InstallerRole(WindowRuntime &runtime, StartupFailureHandler onFailure)
    : QObject(&runtime)
    , m_runtime(runtime)
    , m_onFailure(std::move(onFailure))
{
}

QFuture<void> InstallerRole::run()
{
    return async::then(m_runtime.initEnv(u"main"_s, m_onFailure), this, [this](bool started) {
        // initEnv has told m_onFailure by the time it gives false, so nothing more is reported
        // here.
        if (!started)
            return async::done();
        m_runtime.runApp([](AppWindow &window) { return new InstallPage(window); });
        // Every close request reaches the page, which closes the session object and the window
        // and ends the program.
        m_runtime.windowManager().setPreventClose(true);
        auto ready = m_runtime.readyToShow(m_runtime.hiddenTitleBarOptions(QSize(800, 600), true));
        return async::then(ready, this, [this] {
            WindowManager &window = m_runtime.windowManager();
            window.setTitle(windowName(m_runtime.context()));
            window.show();
            window.focus();
            // Showing alone is not enough: the window also needs full opacity to be seen.
            window.setOpacity(1.0);
            window.center();
        });
    });
}
