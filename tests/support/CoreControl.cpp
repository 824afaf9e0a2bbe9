/*
 * Talks to the core through one C entry that takes a JSON text and returns one. The other methods
 * build a command and hand it to request, which checks that the core accepted it and returns the
 * parsed answer.
 */
#include "CoreControl.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "binding/CoreLibrary.h"

CoreControl::CoreControl(CoreSymbolSource &core)
    : m_control(reinterpret_cast<ControlFn>(core.resolve("quorvane_test_control")))
    , m_free(reinterpret_cast<FreeFn>(core.resolve("quorvane_test_free")))
{
}

nlohmann::json CoreControl::request(const nlohmann::json &request)
{
    char *answerText = m_control(request.dump().c_str());
    nlohmann::json answer = nlohmann::json::parse(answerText);
    // The text belongs to the core and must go back through its own free function. The parsed
    // answer is a copy and outlives it.
    m_free(answerText);
    // Does not stop the test, so the caller still gets the answer, with the field it wants
    // possibly missing.
    EXPECT_TRUE(answer.value("ok", false)) << request.dump() << " -> " << answer.dump();
    return answer;
}

void CoreControl::script(std::string_view op, nlohmann::json answer, int times)
{
    request({{"cmd", "script"}, {"op", op}, {"answer", std::move(answer)}, {"times", times}});
}

nlohmann::json CoreControl::calls(std::string_view op)
{
    nlohmann::json r = {{"cmd", "calls"}};
    if (!op.empty())
        r["op"] = op;
    return request(r)["calls"];
}

nlohmann::json CoreControl::lastArgs(std::string_view op)
{
    const nlohmann::json recorded = calls(op);
    if (recorded.empty()) {
        // Calling back() on an empty list would be undefined, so the test fails here and gets an
        // empty object instead.
        ADD_FAILURE() << "the core received no call of " << op;
        return nlohmann::json::object();
    }
    return recorded.back()["args"];
}

nlohmann::json CoreControl::stats()
{
    return request({{"cmd", "stats"}});
}

void CoreControl::config(const nlohmann::json &values)
{
    request({{"cmd", "config"}, {"values", values}});
}

int CoreControl::emit(std::string_view appType, const nlohmann::json &event, int count)
{
    nlohmann::json r = {{"cmd", "emit"}, {"appType", appType}, {"count", count}};
    // A string goes out as raw text, which lets a test emit something that is not a JSON event.
    if (event.is_string())
        r["text"] = event;
    else
        r["event"] = event;
    return request(r)["delivered"].get<int>();
}

bool CoreControl::sessionEvent(std::string_view sessionId, nlohmann::json item)
{
    item["cmd"] = "sessionEvent";
    item["sessionId"] = sessionId;
    return request(item)["posted"].get<bool>();
}

void CoreControl::barrier(std::string_view sessionId)
{
    // The session's own calls are waited for first, then those made without a session.
    if (!sessionId.empty())
        request({{"cmd", "barrier"}, {"session", sessionId}});
    request({{"cmd", "barrier"}});
    QCoreApplication::sendPostedEvents(); // the answers posted meanwhile, and what they post
}

void CoreControl::reset()
{
    request({{"cmd", "clearScripts"}});
    request({{"cmd", "clearCalls"}});
    request({{"cmd", "resetConfig"}});
}
