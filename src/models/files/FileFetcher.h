/// The folder reads of one file-transfer session, for both panes. Reads on this machine are one
/// core call each. Reads on the peer, and the recursive reads for deletion on either side, are
/// requests whose answers come later as session events: the fetcher keeps them by path (or job
/// id), pairs each answer with the read that waits for it, shares a pending read among callers
/// that ask for the same folder, and ends every read exactly once: answer, time-out, core
/// error, failed send or a new connection. Owned by the FileModel; GUI thread; timers run on
/// the window's clock.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include "models/files/FileDirectory.h"
#include "models/files/FileReadError.h"

class Clock;
class FileCoreCalls;
template <class Key, class Read> class PendingReads;

class FileFetcher : public QObject
{
    Q_OBJECT

public:
    /// The session id for every call; throws when the session object is gone.
    using SessionIdSource = std::function<QUuid()>;

    static constexpr std::chrono::milliseconds kRemoteReadTimeout {30000};
    static constexpr std::chrono::milliseconds kJobReadTimeout {2000};
    /// Document-tree folders of Android peers answer slowly.
    static constexpr std::chrono::milliseconds kDocumentsTimeout {30000};

    FileFetcher(
        Clock &clock, FileCoreCalls &calls, SessionIdSource sessionId, QObject *parent = nullptr);
    ~FileFetcher() override;

    /// One folder; on the peer shared with a pending read of the same path and hidden flag (a
    /// pending read with the other flag is waited for first).
    QFuture<FileDirectory> fetchDirectory(const QString &path, bool isLocal, bool showHidden);
    /// The empty folders below `path`, one listing each. A search made for a transfer names its
    /// job, whose events keep the search's time-out from running out.
    QFuture<QList<FileDirectory>> readEmptyDirs(const QString &path, bool isLocal,
        bool includeHidden, std::optional<int> jobId = std::nullopt);
    /// Every file below `path`, hidden ones included, named relative to it. The answer must come
    /// from that side and name that folder; a name that would leave the folder fails the read.
    QFuture<FileDirectory> fetchDirectoryRecursiveToRemove(
        int jobId, const QString &path, bool isLocal, bool isWindows);

    /// What an answer completed.
    enum class Completed { nothing, requestedRead, homeRead, recursiveRead };
    /// A decoded "file_dir" answer from this machine (`isLocal`) or the peer.
    Completed tryCompleteTask(const FileDirectory &listing, bool isLocal);
    /// An "empty_dirs" answer: its "value" text.
    void tryCompleteEmptyDirsTask(const QString &value);
    /// A core error with job id 0: fails the pending peer read when exactly one is pending.
    bool tryCompleteRemoteTaskWithError(const QString &error);
    /// A core error with another job id: fails that job's recursive read.
    void tryCompleteRecursiveTaskWithError(int jobId, const QString &error);
    /// The core reported on a job: its pending reads start their time-out again.
    void noteJobActivity(int jobId);

    /// A new connection: reads still pending on the peer fail.
    void beginRemoteSession();
    bool hasPendingRemoteRead(const QString &path) const;
    /// Whether a peer listing of `path` nobody asked for can be the answer to the read of "".
    bool isLikelyRemoteHomeResponse(const QString &path) const;

    /// Listings decoded by the fetcher itself (local reads), for the benchmark.
    int decodes() const { return m_decodes; }

private:
    struct RemoteRead;
    struct EmptyDirsSearch;
    struct RecursiveRead;

    QFuture<FileDirectory> fetchLocal(const QString &path, bool showHidden);
    QFuture<FileDirectory> fetchRemote(const QString &path, bool showHidden);
    bool completeRemoteRead(const QString &path, const FileDirectory &listing);
    QFuture<QList<FileDirectory>> readRemoteEmptyDirs(
        const QString &path, bool includeHidden, std::optional<int> jobId);
    void completeRecursiveRead(const FileDirectory &listing, bool isLocal);
    std::chrono::milliseconds jobReadTimeout(const QString &path) const;

    FileCoreCalls &m_calls;
    SessionIdSource m_sessionId;
    std::unique_ptr<PendingReads<QString, RemoteRead>> m_remoteReadTasks;
    std::unique_ptr<PendingReads<QString, EmptyDirsSearch>> m_emptyDirsTasks;
    std::unique_ptr<PendingReads<int, RecursiveRead>> m_recursiveReadTasks;
    int m_sessionGeneration = 0;
    int m_decodes = 0;
};
