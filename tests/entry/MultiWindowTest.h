/// The main window of one process with its sub-windows, driven through the in-process window
/// host and the stand-in core: requests that open sessions, the sub-windows' roles and frames.
#pragma once

#include <QTest>

#include "EntryTest.h"
#include "entry/SubWindowRole.h"
#include "platform/WindowManager.h"
#include "ui/windows/SessionWindow.h"

using namespace Qt::StringLiterals;

class MultiWindow : public EntryTest
{
protected:
    void SetUp() override
    {
        EntryTest::SetUp();
        m_main = &startMain();
    }

    WindowContext &mainContext() { return m_main->context(); }
    AppWindow &mainWindow() { return m_main->window(); }
    WindowRuntime &mainRuntime() { return *m_main; }
    QuorvaneMultiWindowManager &windows() { return mainContext().multiWindowManager(); }

    /// The next remote-desktop request reads tab mode as off.
    void tabModeOff() { control().script("main_get_local_option", {{"value", "N"}}); }

    /// Runs a request and waits until every window it made has its page.
    void run(QFuture<void> request)
    {
        testcore::waitFor(request, 10000);
        settle();
    }
    void settle()
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                for (int id : services().windows().subWindowIds()) {
                    if (!role(id) || !role(id)->sessionWindow())
                        return false;
                }
                return true;
            },
            5000));
        QCoreApplication::processEvents();
        clock().advance(
            std::chrono::milliseconds(100)); // windows come to the front 100 ms after a new tab
        QCoreApplication::processEvents();
    }

    SubWindowRole *role(int windowId)
    {
        WindowRuntime *runtime = entry().subWindow(windowId);
        return runtime ? runtime->findChild<SubWindowRole *>() : nullptr;
    }
    QStringList tabsOf(int windowId) { return role(windowId)->sessionWindow()->peerIds(); }
    WindowManager &frameOf(int windowId) { return *services().windows().window(windowId); }

    /// Closes a sub-window as the user would.
    void closeByUser(int windowId)
    {
        Q_EMIT entry().subWindow(windowId)->windowManager().closeRequested();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return windows().inactiveWindows().contains(windowId); }));
    }

private:
    WindowRuntime *m_main = nullptr;
};
