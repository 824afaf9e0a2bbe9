#include "Workers.h"

#include <thread>

namespace quorvane::core {

SerialWorker &Workers::forSession(const std::optional<Uuid> &session)
{
    if (!session)
        return m_general;
    std::lock_guard lock(m_mutex);
    auto &worker = m_sessions[*session];
    if (!worker)
        worker = std::make_unique<SerialWorker>();
    return *worker;
}

void Workers::retire(const Uuid &session)
{
    std::unique_ptr<SerialWorker> worker;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_sessions.find(session);
        if (it == m_sessions.end())
            return;
        worker = std::move(it->second);
        m_sessions.erase(it);
    }
    // The retiring call itself may run on this worker: join from another thread.
    std::thread([w = std::move(worker)]() mutable { w.reset(); }).detach();
}

} // namespace quorvane::core
