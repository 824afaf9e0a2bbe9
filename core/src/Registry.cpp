/*
 * Gives the empty answer for an operation's result type; optional results and Unit share null,
 * while a stream gets a deferred reply instead of a value.
 */
#include "Registry.h"

namespace quorvane::core {

Reply defaultReply(ResultType result)
{
    switch (result) {
    case ResultType::Text:
        return Value::text("");
    case ResultType::Bool:
        return Value::boolean(false);
    case ResultType::F64:
        return Value::real(0.0);
    case ResultType::I32:
    case ResultType::I64:
    case ResultType::USize:
        return Value::integer(0);
    case ResultType::TextList:
        return Value::list({});
    case ResultType::OptText:
    case ResultType::OptI32:
    case ResultType::OptBool:
    case ResultType::OptI32List:
    case ResultType::OptCursorShape:
    case ResultType::Unit:
        return Value::null();
    case ResultType::EventToUi:
        return Reply::deferred(); // a stream with nothing to say stays open and silent
    }
    // Reached only by a result type without a case above, which then answers null.
    return Value::null();
}

} // namespace quorvane::core
