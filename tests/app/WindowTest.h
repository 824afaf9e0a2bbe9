/// A window over the stand-in core for tests: a WindowContext whose machine facts, wake lock
/// and host channel are test doubles the case can change.
#pragma once

#include "TestCore.h"

#include "app/ProcessServices.h"
#include "app/WindowContext.h"
#include "platform/HostChannel.h"
#include "platform/PlatformFacts.h"
#include "platform/ScreenWakeLock.h"

#include <stdexcept>

/// Machine facts a test can make unreadable.
class FakePlatformFacts : public PlatformFacts
{
public:
    std::optional<QString> documents = QStringLiteral("/home/user/Documents");
    std::optional<QString> computer = QStringLiteral("office-pc");
    std::optional<qint64> build = 22631;

    QString documentsDirectory() override { return valueOr(documents, "no documents folder"); }
    QString computerName() override { return valueOr(computer, "no computer name"); }
    qint64 windowsBuildNumber() override
    {
        if (!build)
            throw std::runtime_error("no build number");
        return *build;
    }

private:
    static QString valueOr(const std::optional<QString> &value, const char *why)
    {
        if (!value)
            throw std::runtime_error(why);
        return *value;
    }
};

/// A wake lock that only remembers whether it is on.
class FakeWakeLock : public ScreenWakeLock
{
public:
    bool systemLockOn = false;

protected:
    void setActive(bool active) override { systemLockOn = active; }
};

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

private:
    std::unique_ptr<ProcessServices> m_services;
    std::vector<std::unique_ptr<WindowContext>> m_windows;
    FakePlatformFacts *m_facts = nullptr;
    FakeWakeLock *m_wakeLock = nullptr;
};
