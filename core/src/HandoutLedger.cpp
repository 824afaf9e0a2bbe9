/*
 * Maps each handed-out address to the function that frees it; a returned buffer must be untracked
 * before it is freed, since the allocator may hand the same address out again at once.
 */
#include "HandoutLedger.h"

#include <vector>

namespace quorvane::core {

void HandoutLedger::track(void *buffer, std::function<void()> free)
{
    std::lock_guard lock(m_mutex);
    m_buffers[buffer] = std::move(free);
}

void HandoutLedger::untrack(void *buffer)
{
    std::lock_guard lock(m_mutex);
    m_buffers.erase(buffer);
}

std::size_t HandoutLedger::outstanding() const
{
    std::lock_guard lock(m_mutex);
    return m_buffers.size();
}

std::size_t HandoutLedger::reclaim()
{
    std::unordered_map<void *, std::function<void()>> buffers;
    {
        std::lock_guard lock(m_mutex);
        // Taking the whole map leaves later calls an empty ledger, so no entry is freed twice and
        // the free functions run without the lock.
        buffers.swap(m_buffers);
    }
    for (auto &[buffer, free] : buffers)
        free();
    return buffers.size();
}

} // namespace quorvane::core
