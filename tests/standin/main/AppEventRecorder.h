/// Listens to the app-wide event stream of one app type, as a window does, and keeps the
/// events it receives, decoded.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <QTest>

#include "QuorvaneGeneralOps.h"
#include "TestCore.h"

class AppEventRecorder
{
public:
    AppEventRecorder(QuorvaneGeneralOps &core, const QString &appType)
        : m_stream(core.startGlobalEventStream(appType))
    {
        m_stream->listen([this](const QString &item) {
            m_events.push_back(nlohmann::json::parse(item.toStdString(), nullptr, false));
        });
        // The stream is open once an event posted to this app type arrives.
        const std::string type = appType.toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] {
            testcore::control().emit(type, {{"name", "probe"}});
            return !named("probe").empty();
        })) << "the stream of "
            << type << " did not open";
        m_events.clear();
    }

    std::vector<nlohmann::json> named(const std::string &name) const
    {
        std::vector<nlohmann::json> found;
        for (const auto &event : m_events) {
            if (event.is_object() && event.value("name", "") == name)
                found.push_back(event);
        }
        return found;
    }

    /// Waits until `count` events of that name arrived; the last of them, or null.
    nlohmann::json waitFor(const std::string &name, std::size_t count = 1, int timeoutMs = 5000)
    {
        const bool arrived
            = QTest::qWaitFor([&] { return named(name).size() >= count; }, timeoutMs);
        EXPECT_TRUE(arrived) << "no " << count << " events named " << name;
        const auto found = named(name);
        return found.size() >= count ? found[count - 1] : nlohmann::json();
    }

    const std::vector<nlohmann::json> &all() const { return m_events; }

private:
    std::unique_ptr<CoreStream<QString>> m_stream;
    std::vector<nlohmann::json> m_events;
};
