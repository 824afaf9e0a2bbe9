/// A window's models over the stand-in core, without any window: a ModelContext with fake
/// machine facts, a fake clock, recording window services and a recording session window.
#pragma once

#include <memory>
#include <vector>

#include "FakeClock.h"
#include "FakePlatform.h"
#include "QtPrinting.h"
#include "RecordingSessionWindow.h"
#include "TestCore.h"
#include "models/window/ModelContext.h"

class ModelTest : public CoreTest
{
protected:
    void TearDown() override
    {
        m_contexts.clear();
        CoreTest::TearDown();
    }

    /// A new context with that command line; it lives until the end of the test.
    ModelContext &newContext(const QStringList &bootArgs = {})
    {
        auto context = std::make_unique<ModelContext>(
            []() -> CoreSymbolSource & { return testcore::library(); }, m_facts, m_clock, bootArgs);
        context->setWindowServices(&m_services);
        context->setSessionWindow(&m_sessionWindow);
        context->setKeyboardLocks(&m_locks);
        m_contexts.push_back(std::move(context));
        return *m_contexts.back();
    }

    /// A new context whose core is open, as after its window's start-up.
    ModelContext &openedContext(const QString &appType = QStringLiteral("main"))
    {
        ModelContext &context = newContext();
        testcore::resultOf(context.initPlatform(appType));
        return context;
    }

    FakePlatformFacts &facts() { return m_facts; }
    FakeClock &clock() { return m_clock; }
    RecordingWindowServices &services() { return m_services; }
    RecordingSessionWindow &sessionWindow() { return m_sessionWindow; }
    FakeKeyboardLocks &locks() { return m_locks; }

private:
    FakePlatformFacts m_facts;
    FakeClock m_clock;
    RecordingWindowServices m_services;
    RecordingSessionWindow m_sessionWindow;
    FakeKeyboardLocks m_locks;
    std::vector<std::unique_ptr<ModelContext>> m_contexts;
};
