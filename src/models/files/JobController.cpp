#include "JobController.h"

#include <memory>

#include "binding/CoreErrors.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "models/files/FileCoreCalls.h"
#include "models/files/FileDirectory.h"
#include "models/files/FilesLogging.h"
#include "models/files/JobID.h"
#include "models/files/JobResultListener.h"

using namespace Qt::StringLiterals;

JobController::JobController(JobServices services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_resultListener(new JobResultListener(m_services.clock, this))
    , m_lastOneWayTipTime(m_services.clock.msecsSinceEpoch())
{
}

JobController::~JobController() = default;

int JobController::getJob(int id) const
{
    return m_rowOfId.value(id, -1);
}

int JobController::nextJobId()
{
    return m_services.ids.next([this] { return m_services.calls.nextJobId(); });
}

int JobController::appendJob(JobProgress job)
{
    const int row = int(m_jobTable.size());
    if (!m_rowOfId.contains(job.id))
        m_rowOfId.insert(job.id, row);
    m_jobTable.append(std::move(job));
    Q_EMIT jobAdded(row);
    return m_jobTable[row].id;
}

void JobController::changed(int row)
{
    Q_EMIT jobChanged(row);
}

int JobController::addJob(JobType type, const Entry &entry, bool isRemote, JobState state)
{
    JobProgress job;
    job.type = type;
    job.path = entry.path;
    job.totalSize = entry.size;
    job.state = state;
    job.id = nextJobId();
    job.isRemote = isRemote;
    return appendJob(std::move(job));
}

int JobController::addTransferJob(const Entry &entry, bool isRemote)
{
    return addJob(JobType::transfer, entry, isRemote, JobState::inProgress);
}

int JobController::addDeleteFileJob(const Entry &entry, bool isRemote)
{
    return addJob(JobType::deleteFile, entry, isRemote, JobState::none);
}

int JobController::addDeleteDirJob(const Entry &entry, bool isRemote, int numEntries)
{
    const int id = addJob(JobType::deleteDir, entry, isRemote, JobState::none);
    m_jobTable.last().numEntries = numEntries;
    return id;
}

void JobController::removeJob(int id)
{
    const int row = getJob(id);
    if (row < 0)
        return;
    Q_EMIT jobAboutToBeRemoved(row);
    m_jobTable.removeAt(row);
    // Rows after it moved up: the index is made again (removals are the user's, one at a time).
    m_rowOfId.clear();
    for (int i = 0; i < m_jobTable.size(); ++i) {
        if (!m_rowOfId.contains(m_jobTable[i].id))
            m_rowOfId.insert(m_jobTable[i].id, i);
    }
    Q_EMIT jobRemoved(row);
}

void JobController::updateJobStatus(
    int id, std::optional<int> fileNum, std::optional<JobState> state)
{
    const int row = getJob(id);
    if (row < 0)
        return;
    JobProgress &job = m_jobTable[row];
    job.hasProgress = true;
    if (fileNum)
        job.fileNum = *fileNum;
    job.err = QLatin1StringView(JobProgress::kCancelMarker);
    job.state = state.value_or(JobState::error);
    changed(row);
}

void JobController::updateReceiveDetails(int index, qint64 totalSize, int numEntries)
{
    if (index < 0 || index >= m_jobTable.size())
        return;
    m_jobTable[index].totalSize = totalSize;
    m_jobTable[index].numEntries = numEntries;
    changed(index);
}

void JobController::failJob(int id, const QString &error, int fileNum)
{
    jobError(QJsonObject {{u"id"_s, QString::number(id)}, {u"file_num"_s, QString::number(fileNum)},
        {u"err"_s, error}});
}

QFuture<void> JobController::cancelJob(int id)
{
    unregisterTransferConflictJob(id);
    return withSession(m_services.sessionId,
        [this, id](const QUuid &session) { return m_services.calls.cancelJob(session, id); });
}

void JobController::resumeJob(int id)
{
    const int row = getJob(id);
    if (row < 0) {
        qCDebug(lcFiles) << "jobId" << id << "is not exists";
        return;
    }
    JobProgress &job = m_jobTable[row];
    const bool isRemote = job.isRemote;
    (void)async::tolerant(withSession(m_services.sessionId,
                              [this, id, isRemote](const QUuid &session) {
                                  return m_services.calls.resumeJob(session, id, isRemote);
                              }),
        this, "resume a transfer job");
    job.state = JobState::inProgress;
    changed(row);
}

void JobController::releaseIfEnded(const JobProgress &job)
{
    if (job.hasEnded())
        unregisterTransferConflictJob(job.id);
}

void JobController::registerTransferConflictBatch(const QList<int> &jobIds)
{
    m_conflicts.registerBatch(jobIds);
}

std::optional<int> JobController::transferConflictBatchId(int jobId) const
{
    return m_conflicts.batchOf(jobId);
}

bool JobController::hasTransferConflictJob(int jobId) const
{
    return m_conflicts.contains(jobId);
}

void JobController::rememberTransferConflictBatch(int jobId, std::optional<bool> decision)
{
    m_conflicts.remember(jobId, decision);
}

std::optional<bool> JobController::transferConflictRememberOverrideConfirm(
    std::optional<int> batchId) const
{
    return m_conflicts.rememberedFor(batchId);
}

std::optional<int> JobController::rememberedBatchId() const
{
    return m_conflicts.rememberedBatchId();
}

int JobController::nextBatchId() const
{
    return m_conflicts.nextBatchId();
}

void JobController::unregisterTransferConflictJob(int jobId)
{
    m_conflicts.unregister(jobId);
}

QFuture<void> JobController::cancelTransferConflictBatch(int jobId)
{
    const QList<int> jobIds = m_conflicts.takeBatchOf(jobId);
    for (const int id : jobIds) {
        const int row = getJob(id);
        if (row < 0 || m_jobTable[row].state == JobState::done)
            continue;
        JobProgress &job = m_jobTable[row];
        job.state = JobState::done;
        job.err = QLatin1StringView(JobProgress::kCancelMarker);
        job.hasProgress = true;
        changed(row);
    }
    return cancelEach(jobIds);
}

QFuture<void> JobController::cancelEach(const QList<int> &jobIds)
{
    QList<async::Step> steps;
    for (const int id : jobIds) {
        steps.append([this, id] {
            QFuture<void> cancelled
                = withSession(m_services.sessionId, [this, id](const QUuid &session) {
                      return m_services.calls.cancelJob(session, id);
                  });
            return async::then(async::whenFinished(cancelled, this), this, [cancelled, id] {
                if (const std::exception_ptr error = async::errorOf(cancelled)) {
                    qCDebug(lcFiles).noquote()
                        << u"Failed to cancel transfer job %1 in conflict batch: %2"_s.arg(id).arg(
                               coreErrorText(error));
                }
            });
        });
    }
    return async::inSequence(this, steps);
}
