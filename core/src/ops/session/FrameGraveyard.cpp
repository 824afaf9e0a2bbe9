#include "FrameGraveyard.h"

#include "FrameSource.h"

namespace quorvane::core {

void FrameGraveyard::bury(std::vector<std::shared_ptr<FrameSource>> sources)
{
    for (const auto &source : sources)
        source->stop();
    std::deque<Grave> expired;
    {
        std::lock_guard lock(m_mutex);
        const Clock::time_point now = Clock::now();
        while (!m_graves.empty() && now - m_graves.front().buried > kGrace) {
            expired.push_back(std::move(m_graves.front()));
            m_graves.pop_front();
        }
        for (auto &source : sources)
            m_graves.push_back({now, std::move(source)});
    }
    // `expired` frees its sources here, outside the lock.
}

std::size_t FrameGraveyard::size() const
{
    std::lock_guard lock(m_mutex);
    return m_graves.size();
}

} // namespace quorvane::core
