/*
 * Turns JSON requests into scripted answers, queues them per operation, and keeps a bounded log of
 * calls that can be written back as JSON. The queue and the log each lock their own mutex in push,
 * take, record, snapshot and clear. What they hand out are copies, so a caller holds no reference
 * into them once the lock is gone.
 */
#include "TestHooks.h"

#include "QuorvaneOpTable.h"

namespace quorvane::core {

Script Script::fromJson(const nlohmann::json &answer)
{
    Script script;
    script.delayMs = answer.value("delayMs", 0);
    // The first form found wins: an answer with both "value" and "fail" becomes a Value.
    // "nullReturn" and "silent" count only when true.
    if (answer.contains("value")) {
        script.kind = Kind::Value;
        script.value = Value::fromJson(answer["value"]);
    } else if (answer.contains("fail")) {
        const auto &fail = answer["fail"];
        script.kind = Kind::Failure;
        script.code = fail.value("code", "ERROR");
        script.message = fail.value("message", "");
        script.value = fail.contains("details") ? Value::fromJson(fail["details"]) : Value::null();
    } else if (answer.contains("raw")) {
        script.kind = Kind::Raw;
        script.value = Value::fromJson(answer["raw"]);
    } else if (answer.contains("messages")) {
        script.kind = Kind::Messages;
        for (const auto &message : answer["messages"])
            script.messages.push_back(Value::fromJson(message));
    } else if (answer.value("nullReturn", false)) {
        script.kind = Kind::NullReturn;
    } else if (answer.value("silent", false)) {
        script.kind = Kind::Silent;
    } else {
        throw std::invalid_argument("unknown answer: " + answer.dump());
    }
    return script;
}

void Scripts::push(OpId op, Script script, int times)
{
    std::lock_guard lock(m_mutex);
    m_scripts[op].push_back({std::move(script), times});
}

std::optional<Script> Scripts::take(OpId op)
{
    std::lock_guard lock(m_mutex);
    auto it = m_scripts.find(op);
    if (it == m_scripts.end() || it->second.empty())
        return std::nullopt;
    Entry &entry = it->second.front();
    // Copied, since the entry may serve again and pop_front destroys it. With times 2 it answers
    // two calls and goes; a negative count never reaches zero, so scripts queued behind it wait
    // until clear().
    Script script = entry.script;
    if (entry.remaining > 0 && --entry.remaining == 0)
        it->second.pop_front();
    return script;
}

void Scripts::clear()
{
    std::lock_guard lock(m_mutex);
    m_scripts.clear();
}

void CallLog::record(OpId op, const ArgList &args)
{
    std::lock_guard lock(m_mutex);
    m_calls.push_back({++m_sequence, op, args});
    if (m_calls.size() > kCapacity)
        m_calls.pop_front();
}

std::vector<RecordedCall> CallLog::snapshot() const
{
    std::lock_guard lock(m_mutex);
    return {m_calls.begin(), m_calls.end()};
}

void CallLog::clear()
{
    std::lock_guard lock(m_mutex);
    // The sequence is not reset, so numbers stay unique across a clear.
    m_calls.clear();
}

nlohmann::json CallLog::toJson(const RecordedCall &call)
{
    const auto &op = descriptor(call.op);
    nlohmann::json args = nlohmann::json::object();
    // Names pair with arguments by position, and the shorter list ends the loop.
    for (std::size_t i = 0; i < call.args.size() && i < op.argNames.size(); ++i) {
        const std::string name(op.argNames[i]);
        std::visit(
            [&](const auto &value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::monostate>)
                    args[name] = nullptr;
                else if constexpr (std::is_same_v<T, Uuid>)
                    args[name] = value.toString();
                else if constexpr (std::is_same_v<T, BadArg>)
                    args[name] = {{"bad", value.why}};
                else
                    args[name] = value;
            },
            call.args[i]);
    }
    return {{"seq", call.sequence}, {"op", std::string(op.name)}, {"args", std::move(args)}};
}

} // namespace quorvane::core
