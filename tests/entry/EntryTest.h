/// The application of one process over the stand-in core, for tests of the window roles and the
/// windows between them.
#pragma once

#include "WindowTest.h"
#include "app/MultiWindowManager.h"
#include "entry/AppEntry.h"
#include "entry/WindowRuntime.h"
#include "models/window/StateGlobal.h"

class EntryTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        m_services = std::make_unique<ProcessServices>(
            []() -> CoreSymbolSource & { return testcore::library(); },
            std::make_unique<FakePlatformFacts>(), std::make_unique<FakeWakeLock>(), nullptr);
        m_services->setClock(m_clock);
        m_entry = std::make_unique<AppEntry>(*m_services);
        m_entry->setStartupFailureHandler(
            [this](const QString &message) { m_failures.append(message); });
    }

    void TearDown() override
    {
        m_entry.reset();
        m_services.reset();
        CoreTest::TearDown();
    }

    /// Starts the process's first window and waits for its start-up.
    WindowRuntime &start(const QStringList &arguments = {})
    {
        testcore::waitFor(m_entry->start(arguments), 10000);
        return *m_entry->firstWindow();
    }

    /// Starts the main window and waits until it is shown (or hidden for a link).
    WindowRuntime &startMain(const QStringList &arguments = {})
    {
        bool ready = false;
        QObject::connect(
            m_entry.get(), &AppEntry::mainWindowReady, m_entry.get(), [&ready] { ready = true; });
        m_entry->start(arguments);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ready; }, 10000))
            << "the main window never got ready";
        return *m_entry->firstWindow();
    }

    /// The order in which the core first saw each of these operations; -1 for one never seen.
    std::map<std::string, int> firstSeen(const std::vector<std::string> &ops)
    {
        std::map<std::string, int> order;
        for (const auto &op : ops)
            order[op] = -1;
        int index = 0;
        for (const auto &call : control().calls()) {
            const std::string op = call["op"];
            if (order.count(op) && order[op] < 0)
                order[op] = index;
            ++index;
        }
        return order;
    }

    AppEntry &entry() { return *m_entry; }
    ProcessServices &services() { return *m_services; }
    const QStringList &failures() const { return m_failures; }
    FakeClock &clock() { return m_clock; }

private:
    FakeClock m_clock;
    std::unique_ptr<ProcessServices> m_services;
    std::unique_ptr<AppEntry> m_entry;
    QStringList m_failures;
};
