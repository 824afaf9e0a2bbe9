#include "Poster.h"

#include "Core.h"

namespace quorvane::core {

namespace {
constexpr std::size_t kRecentPosts = 256;
}

bool Poster::post(int64_t port, const Value &message)
{
    const CorePostFn post = m_post.load();
    bool accepted = false;
    if (post) {
        CoreValue *record = message.toCore();
        accepted = post(port, record);
        freeCoreValue(record, accepted);
    }
    std::lock_guard lock(m_mutex);
    ++m_stats.posts;
    if (!accepted)
        ++m_stats.refused;
    m_stats.recent.emplace_back(port, accepted);
    if (m_stats.recent.size() > kRecentPosts)
        m_stats.recent.pop_front();
    return accepted;
}

Poster::Stats Poster::stats() const
{
    std::lock_guard lock(m_mutex);
    return m_stats;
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
