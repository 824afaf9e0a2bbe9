/// The conflict batches of a job table: the jobs one sending action started, asked their
/// overwrite questions together, and the one decision the user made for a whole batch ("Do this
/// for all conflicts"), which holds until that batch has no jobs left. Batch ids count from 1
/// and are never reused. A plain value of the JobController; GUI thread.
#pragma once

#include <optional>
#include <utility>

#include <QHash>
#include <QList>

class TransferConflicts
{
public:
    /// A new batch of these jobs (a job in another batch moves); nothing for none.
    void registerBatch(const QList<int> &jobIds);
    std::optional<int> batchOf(int jobId) const;
    bool contains(int jobId) const { return batchOf(jobId).has_value(); }
    int nextBatchId() const { return m_nextBatchId; }

    /// The decision for the job's batch: true overwrites, none skips.
    void remember(int jobId, std::optional<bool> decision);
    std::optional<int> rememberedBatchId() const { return m_rememberedBatch; }
    /// The remembered decision when `batchId` is the remembered batch.
    std::optional<bool> rememberedFor(std::optional<int> batchId) const;

    /// The job leaves its batch; the decision goes with the batch's last job.
    void unregister(int jobId);
    /// The job's whole batch leaves, in the order its jobs joined; the job alone without one.
    QList<int> takeBatchOf(int jobId);

private:
    /// The batch has no jobs left: its decision goes.
    void forgetBatch(int batchId);

    int m_nextBatchId = 1;
    /// Job id to (the order it joined in, batch id).
    QHash<int, std::pair<qint64, int>> m_batchOfJob;
    /// Jobs left in each batch.
    QHash<int, int> m_batchSizes;
    qint64 m_joined = 0;
    std::optional<int> m_rememberedBatch;
    std::optional<bool> m_rememberedOverride;
};
