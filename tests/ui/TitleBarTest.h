/// Windows with their own title bar over the stand-in core: a main window (window 0) that
/// records the "hide" calls it gets, and session sub-windows or plain windows with a top-level
/// widget whose close requests come back to the application, as in the program.
#pragma once

#include <QCoreApplication>
#include <QJsonObject>

#include "WindowTest.h"
#include "app/WindowBus.h"
#include "models/window/DesktopTabController.h"
#include "platform/ColorScheme.h"
#include "ui/theme/MyTheme.h"
#include "ui/windows/AppWindow.h"

class StillColorScheme : public ColorScheme
{
public:
    bool isDark() const override { return false; }
};

class TitleBarTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        MyTheme::apply(MyTheme::lightTheme());
        WindowContext &main = newWindow();
        main.channel().attach(0);
        main.channel().setHandler(QStringLiteral("hide"), [this](const QJsonValue &argument) {
            hides.append(argument.toObject().value(QStringLiteral("id")).toInt());
            return answer();
        });
        main.channel().setHandler(QStringLiteral("main_window_on_top"), [this](const QJsonValue &) {
            ++mainOnTop;
            return answer();
        });
        main.channel().setReady();
    }

    void TearDown() override
    {
        m_windows.clear();
        flushDeletes();
        WindowTest::TearDown();
        MyTheme::apply(MyTheme::lightTheme());
    }

    /// A session sub-window's context, its core open.
    WindowContext &subWindow(int id, WindowType kind = WindowType::RemoteDesktop)
    {
        WindowContext &context = newWindow();
        context.setSubWindowRole(id, kind);
        testcore::resultOf(context.initPlatform(QStringLiteral("main")));
        context.channel().attach(id);
        context.channel().setReady();
        return context;
    }

    /// The window's top-level widget with that page, shown; it refuses to close by itself.
    AppWindow &show(WindowContext &context, AppWindow::PageBuilder page)
    {
        m_windows.push_back(std::make_unique<AppWindow>(context, m_scheme));
        AppWindow &window = *m_windows.back();
        context.setNativeWindow(&window.windowManager());
        window.windowManager().setPreventClose(true);
        window.resize(900, 500);
        window.setPageBuilder(std::move(page));
        window.show();
        QCoreApplication::processEvents();
        return window;
    }

    /// A tab whose page is a plain widget named after its key.
    static TabInfo plainTab(const QString &key)
    {
        TabInfo tab;
        tab.key = key;
        tab.label = key;
        auto *page = new QWidget;
        page->setObjectName(key);
        tab.page = page;
        return tab;
    }

    /// Lets queued calls, continuations and deferred deletions run.
    static void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            flushDeletes();
        }
    }
    static void flushDeletes()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QList<int> hides;
    int mainOnTop = 0;

private:
    StillColorScheme m_scheme;
    std::vector<std::unique_ptr<AppWindow>> m_windows;
};
