#include "TransferConflicts.h"

#include <algorithm>

void TransferConflicts::registerBatch(const QList<int> &jobIds)
{
    if (jobIds.isEmpty())
        return;
    const int batch = m_nextBatchId++;
    for (const int id : jobIds) {
        unregister(id);
        m_batchOfJob.insert(id, {m_joined++, batch});
        ++m_batchSizes[batch];
    }
}

std::optional<int> TransferConflicts::batchOf(int jobId) const
{
    const auto found = m_batchOfJob.constFind(jobId);
    if (found == m_batchOfJob.cend())
        return std::nullopt;
    return found->second;
}

void TransferConflicts::remember(int jobId, std::optional<bool> decision)
{
    m_rememberedBatch = batchOf(jobId);
    m_rememberedOverride = decision;
}

std::optional<bool> TransferConflicts::rememberedFor(std::optional<int> batchId) const
{
    if (batchId && batchId == m_rememberedBatch)
        return m_rememberedOverride;
    return std::nullopt;
}

void TransferConflicts::unregister(int jobId)
{
    const auto found = m_batchOfJob.find(jobId);
    if (found == m_batchOfJob.end())
        return;
    const int batch = found->second;
    m_batchOfJob.erase(found);
    if (--m_batchSizes[batch] <= 0)
        forgetBatch(batch);
}

QList<int> TransferConflicts::takeBatchOf(int jobId)
{
    const std::optional<int> batch = batchOf(jobId);
    if (!batch)
        return {jobId};
    QList<std::pair<qint64, int>> joined;
    for (auto it = m_batchOfJob.begin(); it != m_batchOfJob.end();) {
        if (it->second == *batch) {
            joined.append({it->first, it.key()});
            it = m_batchOfJob.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(joined.begin(), joined.end());
    QList<int> taken;
    for (const auto &entry : joined)
        taken.append(entry.second);
    forgetBatch(*batch);
    return taken;
}

void TransferConflicts::forgetBatch(int batchId)
{
    m_batchSizes.remove(batchId);
    if (m_rememberedBatch == batchId) {
        m_rememberedBatch.reset();
        m_rememberedOverride.reset();
    }
}
