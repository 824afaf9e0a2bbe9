#pragma once

#include <string>

#include "Value.h"

namespace quorvane::core {

/// What a handler answers: a value, a failure, or "deferred" when it answers later through a
/// Responder (asynchronous operations) or keeps posting to its StreamSink (streams).
class Reply
{
public:
    enum class Kind { Value, Failure, Deferred };

    Reply(Value value)
        : m_kind(Kind::Value)
        , m_value(std::move(value))
    {
    } // NOLINT: implicit on purpose

    static Reply ok() { return Reply(Value::null()); }
    static Reply failure(std::string code, std::string message, Value details = {})
    {
        Reply reply(std::move(details));
        reply.m_kind = Kind::Failure;
        reply.m_code = std::move(code);
        reply.m_message = std::move(message);
        return reply;
    }
    static Reply deferred()
    {
        Reply reply(Value::null());
        reply.m_kind = Kind::Deferred;
        return reply;
    }

    Kind kind() const { return m_kind; }
    const Value &value() const { return m_value; } ///< the value, or a failure's details
    const std::string &code() const { return m_code; }
    const std::string &message() const { return m_message; }

    /// The message an asynchronous call posts for this reply.
    Value toMessage() const
    {
        return m_kind == Kind::Failure ? failureMessage(m_code, m_message, m_value)
                                       : successMessage(m_value);
    }

private:
    Kind m_kind;
    Value m_value;
    std::string m_code;
    std::string m_message;
};

} // namespace quorvane::core
