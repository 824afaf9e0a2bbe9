#include "Poster.h"

#include <array>
#include <cstddef>

#include "Core.h"

namespace quorvane::core {

namespace {
/// Room for the records of a message of up to about a kilobyte.
constexpr std::size_t kRoomOnStack = 1024 / sizeof(std::max_align_t);
} // namespace

bool Poster::post(int64_t port, const Value &message)
{
    const CorePostFn post = m_post.load();
    bool accepted = false;
    if (post) {
        // The receiver copies what it keeps before it returns, so a message that fits is laid
        // out on the stack. (No thread_local block: the library is loaded at run time, and its
        // dynamic thread-local storage trips the leak checker of the sanitizer builds.)
        std::array<std::max_align_t, kRoomOnStack> room;
        if (CoreValue *record = message.toCore(room)) {
            accepted = post(port, record);
            if (!accepted)
                releaseCoreExternals(record);
        } else {
            record = message.toCore();
            accepted = post(port, record);
            freeCoreValue(record, accepted);
        }
    }
    count(port, accepted);
    return accepted;
}

void Poster::count(int64_t port, bool accepted)
{
    const uint64_t number = m_posts.fetch_add(1, std::memory_order_relaxed);
    if (!accepted)
        m_refused.fetch_add(1, std::memory_order_relaxed);
    Recent &recent = m_recent[number % kRecentPosts];
    recent.port.store(port, std::memory_order_relaxed);
    recent.accepted.store(accepted, std::memory_order_release);
}

Poster::Stats Poster::stats() const
{
    Stats stats;
    stats.posts = m_posts.load(std::memory_order_acquire);
    stats.refused = m_refused.load(std::memory_order_relaxed);
    const uint64_t first = stats.posts > kRecentPosts ? stats.posts - kRecentPosts : 0;
    for (uint64_t number = first; number < stats.posts; ++number) {
        const Recent &recent = m_recent[number % kRecentPosts];
        const bool accepted = recent.accepted.load(std::memory_order_acquire);
        stats.recent.emplace_back(recent.port.load(std::memory_order_relaxed), accepted);
    }
    return stats;
}

bool Responder::succeed(Value value)
{
    return postRaw(successMessage(std::move(value)));
}

bool Responder::fail(std::string code, std::string message, Value details)
{
    return postRaw(failureMessage(std::move(code), std::move(message), std::move(details)));
}

bool Responder::postRaw(const Value &message)
{
    if (m_answered.exchange(true))
        return false;
    return Core::instance().poster().post(m_port, message);
}

bool StreamSink::post(Value item)
{
    return postRaw(successMessage(std::move(item)));
}

bool StreamSink::fail(std::string code, std::string message, Value details)
{
    const bool accepted
        = postRaw(failureMessage(std::move(code), std::move(message), std::move(details)));
    m_open = false;
    return accepted;
}

bool StreamSink::close()
{
    const bool accepted = postRaw(closedMessage());
    m_open = false;
    return accepted;
}

bool StreamSink::postRaw(const Value &message)
{
    std::lock_guard lock(m_orderMutex);
    if (!m_open)
        return false;
    const bool accepted = Core::instance().poster().post(m_port, message);
    if (!accepted)
        m_open = false;
    return accepted;
}

} // namespace quorvane::core
