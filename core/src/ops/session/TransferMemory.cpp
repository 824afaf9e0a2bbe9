/*
 * Keeps state that outlives a session and gives each piece out once: takeInterrupted() and
 * faultAt() remove what they return under the same lock, so two callers cannot both receive it.
 */
#include "TransferMemory.h"

namespace quorvane::core {

TransferMemory &TransferMemory::instance()
{
    static TransferMemory memory;
    return memory;
}

void TransferMemory::keepInterrupted(const std::string &peerId, std::vector<TransferRequest> jobs)
{
    std::lock_guard lock(m_mutex);
    // An empty list changes nothing: jobs kept earlier for this peer stay.
    if (jobs.empty())
        return;
    m_interrupted[peerId] = std::move(jobs);
}

std::vector<TransferRequest> TransferMemory::takeInterrupted(const std::string &peerId)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_interrupted.find(peerId);
    if (found == m_interrupted.end())
        return {};
    std::vector<TransferRequest> jobs = std::move(found->second);
    m_interrupted.erase(found);
    return jobs;
}

void TransferMemory::planFault(PlannedFault fault)
{
    std::lock_guard lock(m_mutex);
    // There is one slot, so a new plan replaces one not yet met.
    m_fault = fault;
}

std::optional<TransferMemory::Fault> TransferMemory::faultAt(int32_t fileNum)
{
    std::lock_guard lock(m_mutex);
    // Another file leaves the plan standing: a fault for file 2 lets files 0 and 1 pass.
    if (!m_fault || m_fault->fileNum != fileNum)
        return std::nullopt;
    const Fault fault = m_fault->fault;
    m_fault.reset();
    return fault;
}

void TransferMemory::reset()
{
    std::lock_guard lock(m_mutex);
    m_interrupted.clear();
    m_fault.reset();
}

} // namespace quorvane::core
