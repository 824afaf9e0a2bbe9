#include "InstallerRole.h"

#include <QCoreApplication>

#include "app/WindowHelpers.h"
#include "common/Async.h"
#include "entry/WindowRuntime.h"
#include "ui/pages/InstallPage.h"
#include "ui/widgets/DesktopTab.h"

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
        if (!started)
            return async::done();
        WindowContext &context = m_runtime.context();
        m_runtime.runApp([&context](AppWindow &) {
            TabInfo tab;
            tab.key = u"install"_s;
            tab.label = u"install"_s;
            tab.closable = false;
            tab.page = new InstallPage(context);
            return DesktopTab::withOwnTabs(context, DesktopTabType::main, {tab});
        });
        connect(&m_runtime.window(), &AppWindow::closeRequested, qApp, &QCoreApplication::quit);
        auto ready = m_runtime.readyToShow(m_runtime.hiddenTitleBarOptions(QSize(800, 600), true));
        return async::then(ready, this, [this] {
            WindowManager &window = m_runtime.windowManager();
            window.setTitle(windowName(m_runtime.context()));
            window.show();
            window.focus();
            window.setOpacity(1.0);
            window.center();
        });
    });
}
