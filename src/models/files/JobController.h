/// The job table of a file-transfer session: one row per transfer or deletion the core carries
/// out, kept up to date by the core's job events, with cancel and resume, the conflict batches
/// of the overwrite question and the one-shot wait of the deletion flow. Rows are found by id
/// through an index; each change is announced for its row alone. Owned by the FileModel; GUI
/// thread.
#pragma once

#include <functional>
#include <optional>

#include <QFuture>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include "models/files/JobProgress.h"
#include "models/files/TransferConflicts.h"

class Clock;
class FileCoreCalls;
class JobID;
class JobResultListener;
class SessionDialogs;
struct Entry;

/// What the job table reaches through its session.
struct JobServices {
    FileCoreCalls &calls;
    Clock &clock;
    JobID &ids;
    /// Throws when the session object is gone.
    std::function<QUuid()> sessionId;
    /// Null once the session object is gone.
    std::function<SessionDialogs *()> dialogManager;
};

class JobController : public QObject
{
    Q_OBJECT

public:
    /// The one-way tip shows at most this often.
    static constexpr qint64 kOneWayTipIntervalMs = 3000;

    explicit JobController(JobServices services, QObject *parent = nullptr);
    ~JobController() override;

    const QList<JobProgress> &jobTable() const { return m_jobTable; }
    /// The index of the row with that id, or -1.
    int getJob(int id) const;
    /// A fresh job id (the core's, else the window's own).
    int nextJobId();
    QUuid sessionId() const { return m_services.sessionId(); }
    /// Throws when the session object is gone.
    const std::function<QUuid()> &sessionIdSource() const { return m_services.sessionId; }
    SessionDialogs *dialogManager() const { return m_services.dialogManager(); }
    JobResultListener &resultListener() { return *m_resultListener; }

    // Rows.
    int addTransferJob(const Entry &entry, bool isRemote);
    int addDeleteFileJob(const Entry &entry, bool isRemote);
    int addDeleteDirJob(const Entry &entry, bool isRemote, int numEntries);
    /// The list's cancel button removes the row itself.
    void removeJob(int id);
    /// A deletion's status: its file, and its state (else "cancel" and `error`).
    void updateJobStatus(int id, std::optional<int> fileNum, std::optional<JobState> state);
    /// What the source folder of a received job holds.
    void updateReceiveDetails(int index, qint64 totalSize, int numEntries);
    /// Fails the job at once with `error`, as a "job_error" from the core would.
    void failJob(int id, const QString &error, int fileNum = 0);
    /// Leaves the row alone; the job leaves its conflict batch and the core stops it.
    QFuture<void> cancelJob(int id);
    /// Starts a paused (or failed) row again.
    void resumeJob(int id);

    // Conflict batches of the overwrite question.
    void registerTransferConflictBatch(const QList<int> &jobIds);
    std::optional<int> transferConflictBatchId(int jobId) const;
    bool hasTransferConflictJob(int jobId) const;
    void rememberTransferConflictBatch(int jobId, std::optional<bool> decision);
    std::optional<bool> transferConflictRememberOverrideConfirm(std::optional<int> batchId) const;
    std::optional<int> rememberedBatchId() const;
    int nextBatchId() const;
    void unregisterTransferConflictJob(int jobId);
    /// Cancels the job with every job of its batch: unfinished rows become cancelled, then the
    /// core is asked to stop each.
    QFuture<void> cancelTransferConflictBatch(int jobId);

    // The core's job events.
    void tryUpdateJobProgress(const QJsonObject &event);
    QFuture<void> loadLastJob(const QJsonObject &event);
    void updateFolderFiles(const QJsonObject &event);
    void jobError(const QJsonObject &event);
    /// True asks for both panes to be read again.
    QFuture<std::optional<bool>> jobDone(const QJsonObject &event);

Q_SIGNALS:
    void jobAdded(int row);
    void jobChanged(int row);
    /// Before and after the row goes.
    void jobAboutToBeRemoved(int row);
    void jobRemoved(int row);

private:
    int addJob(JobType type, const Entry &entry, bool isRemote, JobState state);
    int appendJob(JobProgress job);
    void changed(int row);
    void releaseIfEnded(const JobProgress &job);
    void showOneWayTip();
    QFuture<void> cancelEach(const QList<int> &jobIds);

    JobServices m_services;
    QList<JobProgress> m_jobTable;
    /// Job id to the first row with it.
    QHash<int, int> m_rowOfId;
    TransferConflicts m_conflicts;
    JobResultListener *m_resultListener;
    qint64 m_lastOneWayTipTime;
};
