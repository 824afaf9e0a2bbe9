#pragma once

#include <array>
#include <functional>

#include "Call.h"
#include "Reply.h"

namespace quorvane::core {

/// A handler carries out one operation. Synchronous handlers run on the caller's thread;
/// asynchronous and stream handlers on the worker of the call's session (or the general one),
/// so they must not block for long: slow work goes to a thread of its own and answers through
/// Call::defer() or the stream's sink.
using Handler = std::function<Reply(Call &call)>;

class Registry
{
public:
    void on(OpId op, Handler handler) { m_handlers[slotOf(op)] = std::move(handler); }
    const Handler *find(OpId op) const
    {
        const Handler &handler = m_handlers[slotOf(op)];
        return handler ? &handler : nullptr;
    }

    /// Marks an asynchronous operation whose handler only reads memory: it may answer on the
    /// caller's thread while its worker is idle, instead of waking the worker.
    void answersInline(OpId op) { m_inline[slotOf(op)] = true; }
    /// Whether the operation may answer on the caller's thread: marked so, or without a handler
    /// of its own (its answer is the empty value of its result type).
    bool mayAnswerInline(OpId op) const { return m_inline[slotOf(op)] || !m_handlers[slotOf(op)]; }

private:
    std::array<Handler, kOpSlotCount> m_handlers;
    std::array<bool, kOpSlotCount> m_inline {};
};

/// The answer of an operation without behaviour of its own: the empty value of its result type
/// (empty text, false, 0, nothing).
Reply defaultReply(ResultType result);

} // namespace quorvane::core
