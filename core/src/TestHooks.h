/// What tests can do to the stand-in core through its control entry: script the next answers
/// of an operation and read back the calls it received. Not part of the real core's ABI; the
/// application never uses it.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Call.h"
#include "Value.h"

namespace quorvane::core {

/// A scripted answer that replaces the handler of an operation for one or more calls.
struct Script {
    enum class Kind {
        Value, ///< succeed with `value`
        Failure, ///< fail with `code`, `message`, `value` as details
        Raw, ///< return or post `value` as it stands, whatever its shape
        Messages, ///< post each of `messages` in order (asynchronous and stream operations)
        NullReturn, ///< a synchronous entry returns a null pointer
        Silent, ///< never answer
    };
    Kind kind = Kind::Value;
    Value value;
    std::string code;
    std::string message;
    std::vector<Value> messages;
    int delayMs = 0;

    /// Reads the "answer" object of a control request.
    static Script fromJson(const nlohmann::json &answer);
};

class Scripts
{
public:
    /// Queues a script for the next `times` calls of the operation (negative: every call).
    void push(OpId op, Script script, int times);
    std::optional<Script> take(OpId op);
    void clear();

private:
    struct Entry {
        Script script;
        int remaining;
    };
    std::mutex m_mutex;
    std::map<OpId, std::deque<Entry>> m_scripts; // guarded by m_mutex
};

struct RecordedCall {
    uint64_t sequence = 0;
    OpId op {};
    ArgList args;
};

/// The calls the core received, newest last, bounded so a long frame loop cannot grow it.
class CallLog
{
public:
    void record(OpId op, const ArgList &args);
    std::vector<RecordedCall> snapshot() const;
    void clear();

    static nlohmann::json toJson(const RecordedCall &call);

private:
    static constexpr std::size_t kCapacity = 20000;
    mutable std::mutex m_mutex;
    std::deque<RecordedCall> m_calls; // guarded by m_mutex
    uint64_t m_sequence = 0; // guarded by m_mutex
};

/// A command of the control entry: takes the request object, answers a JSON object.
using ControlCommand = std::function<nlohmann::json(const nlohmann::json &request)>;

} // namespace quorvane::core
