/// A terminal window's models without its widgets: the tab controller with the tabs of two
/// terminals on the demo peer, the window's terminal connections with that peer's connection,
/// and the terminals registered on it.
#pragma once

#include <QList>
#include <QPointer>

#include "ModelTest.h"
#include "common/Async.h"
#include "models/session/FFI.h"
#include "models/terminal/SessionTerminal.h"
#include "models/terminal/TerminalConnectionManager.h"
#include "models/window/DesktopTabController.h"

/// A terminal of a connection, as far as the connection sees it.
class FakeSessionTerminal : public SessionTerminal
{
public:
    using SessionTerminal::SessionTerminal;
    void dispose() override { disposed = true; }
    void handleTerminalResponse(const QJsonObject &) override { }
    QFuture<void> openTerminal(bool) override { return async::done(); }

    bool disposed = false;
};

class TerminalWindowTest : public ModelTest
{
protected:
    void TearDown() override
    {
        // The core keeps a session until it is closed: a later test must not meet this one.
        for (const QPointer<FFI> &ffi : std::as_const(m_opened)) {
            if (ffi && !ffi->isClosed())
                testcore::resultOf(ffi->close());
        }
        ModelTest::TearDown();
    }

    /// A window with no tabs yet; its demo peer asks for a password and then stays quiet.
    ModelContext &openContext()
    {
        control().config({{"demo-password", "secret"}});
        m_context = &openedContext();
        return *m_context;
    }

    /// The window's connection to `peer`, closed at the end of the test.
    FFI &connectTo(const QString &peer, const QString &password = {}, bool isSharedPassword = false,
        bool forceRelay = false, const std::optional<QString> &connToken = {},
        const QString &loginMethod = {})
    {
        FFI &ffi = connections().getConnection(
            peer, password, isSharedPassword, forceRelay, connToken, loginMethod);
        m_opened.append(&ffi);
        return ffi;
    }

    /// Opens the window's models; `terminals` tabs, terminal ids from 1.
    void openWindow(int terminals = 2)
    {
        openContext();
        m_tabs = new DesktopTabController(DesktopTabType::terminal, *m_context, m_context);
        m_context->registry().put(m_tabs);
        m_ffi = &connectTo(kDemoPeer);
        for (int id = 1; id <= terminals; ++id) {
            TabInfo tab;
            tab.key = tabKey(id);
            tab.label = kDemoPeer + QStringLiteral(" #") + QString::number(id);
            m_tabs->add(tab);
            auto *terminal = new FakeSessionTerminal(m_context);
            m_ffi->registerTerminalModel(id, terminal);
        }
    }

    static QString tabKey(int terminalId)
    {
        return kDemoPeer + QStringLiteral("_") + QString::number(terminalId);
    }

    ModelContext &context() { return *m_context; }
    DesktopTabController &tabs() { return *m_tabs; }
    TerminalConnectionManager &connections() { return TerminalConnectionManager::of(*m_context); }
    FFI &ffi() { return *m_ffi; }

private:
    ModelContext *m_context = nullptr;
    DesktopTabController *m_tabs = nullptr;
    FFI *m_ffi = nullptr;
    QList<QPointer<FFI>> m_opened;
};
