/// A window over the stand-in core for tests: a WindowContext whose machine facts, wake lock,
/// host channel and clock are test doubles the case can change.
#pragma once

#include "FakeClock.h"
#include "FakePlatform.h"
#include "TestCore.h"
#include "app/ProcessServices.h"
#include "app/WindowContext.h"
#include "platform/HostChannel.h"

class WindowTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        auto facts = std::make_unique<FakePlatformFacts>();
        auto wakeLock = std::make_unique<FakeWakeLock>();
        m_facts = facts.get();
        m_wakeLock = wakeLock.get();
        m_services = std::make_unique<ProcessServices>(
            []() -> CoreSymbolSource & { return testcore::library(); }, std::move(facts),
            std::move(wakeLock), nullptr);
        m_services->setClock(m_clock);
    }

    void TearDown() override
    {
        m_windows.clear();
        m_services.reset();
        CoreTest::TearDown();
    }

    /// A new window with that command line; it lives until the end of the test.
    WindowContext &newWindow(const QStringList &bootArgs = {})
    {
        m_windows.push_back(std::make_unique<WindowContext>(*m_services, bootArgs));
        return *m_windows.back();
    }

    /// A new window whose core is open, as after its start-up.
    WindowContext &openedWindow(const QString &appType = QStringLiteral("main"))
    {
        WindowContext &window = newWindow();
        testcore::resultOf(window.initPlatform(appType));
        return window;
    }

    FakePlatformFacts &facts() { return *m_facts; }
    FakeWakeLock &wakeLock() { return *m_wakeLock; }
    FakeClock &clock() { return m_clock; }

private:
    FakeClock m_clock;
    std::unique_ptr<ProcessServices> m_services;
    std::vector<std::unique_ptr<WindowContext>> m_windows;
    FakePlatformFacts *m_facts = nullptr;
    FakeWakeLock *m_wakeLock = nullptr;
};
