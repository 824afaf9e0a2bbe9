/// A window's models over the stand-in core, without any window: a ModelContext with fake
/// machine facts, a fake clock and recording window services.
#pragma once

#include "FakeClock.h"
#include "FakePlatform.h"
#include "TestCore.h"

#include "models/window/ModelContext.h"

#include <memory>
#include <vector>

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

private:
    FakePlatformFacts m_facts;
    FakeClock m_clock;
    RecordingWindowServices m_services;
    std::vector<std::unique_ptr<ModelContext>> m_contexts;
};
