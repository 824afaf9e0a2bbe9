#pragma once

#include <functional>
#include <mutex>
#include <unordered_map>

namespace quorvane::core {

/// What the core handed out and has not received back: argument buffers not yet passed to an
/// entry, synchronous answers not yet handed to free_WireSyncReturn. The application has no
/// other way to free them, so one it drops is lost; tests read the count to catch that, and
/// reclaim what a deliberately broken call left behind.
class HandoutLedger
{
public:
    void track(void *buffer, std::function<void()> free);
    /// It came back; forget it.
    void untrack(void *buffer);
    std::size_t outstanding() const;
    /// Frees everything outstanding; answers how many there were.
    std::size_t reclaim();

private:
    mutable std::mutex m_mutex;
    std::unordered_map<void *, std::function<void()>> m_buffers; // guarded by m_mutex
};

} // namespace quorvane::core
