/// The core calls of a file-transfer session's models: folder reads on both machines, the
/// transfer jobs, the home folder, and the peer options the panes keep. One implementation goes
/// through the window's binding; tests hand in their own. Each call's failure, a throw included, is
/// its future's.
#pragma once

#include <functional>
#include <memory>

#include <QFuture>
#include <QString>
#include <QUuid>

#include "models/session/CoreCall.h"

class PlatformFFI;

/// One transfer as the core takes it: the job, its source and destination paths, the first
/// file, and its direction.
struct TransferCall {
    int jobId = 0;
    QString path;
    QString to;
    int fileNum = 0;
    bool includeHidden = false;
    /// The source is the peer's: a download.
    bool isRemote = false;
    bool isDir = false;
};

class FileCoreCalls
{
public:
    virtual ~FileCoreCalls() = default;

    /// One listing of this machine as JSON text.
    virtual QFuture<QString> readLocalDir(
        const QUuid &sessionId, const QString &path, bool showHidden)
        = 0;
    /// Finishes once the request is sent; the answer is a "file_dir" event.
    virtual QFuture<void> readRemoteDir(
        const QUuid &sessionId, const QString &path, bool includeHidden)
        = 0;
    /// A JSON list of listings, one for each empty folder below `path` on this machine.
    virtual QFuture<QString> readLocalEmptyDirs(
        const QUuid &sessionId, const QString &path, bool includeHidden)
        = 0;
    /// Finishes once the request is sent; the answer is an "empty_dirs" event.
    virtual QFuture<void> readRemoteEmptyDirs(
        const QUuid &sessionId, const QString &path, bool includeHidden)
        = 0;
    /// Finishes once the request is sent; the answer is a "file_dir" event with the job's id.
    virtual QFuture<void> readDirToRemove(
        const QUuid &sessionId, int jobId, const QString &path, bool isRemote, bool showHidden)
        = 0;
    /// The core's next file-job id; throws when it cannot give one.
    virtual int nextJobId() = 0;
    /// Each finishes once the core took the request; the job's outcome comes as events.
    virtual QFuture<void> sendFiles(const QUuid &sessionId, const TransferCall &transfer) = 0;
    /// A saved job, kept paused until resumed.
    virtual QFuture<void> addJob(const QUuid &sessionId, const TransferCall &transfer) = 0;
    virtual QFuture<void> resumeJob(const QUuid &sessionId, int jobId, bool isRemote) = 0;
    virtual QFuture<void> cancelJob(const QUuid &sessionId, int jobId) = 0;
    virtual QFuture<void> confirmOverrideFile(const QUuid &sessionId, int jobId, int fileNum,
        bool needOverride, bool remember, bool isUpload)
        = 0;
    /// One folder, on the peer when `isRemote`.
    virtual QFuture<void> createDir(
        const QUuid &sessionId, int jobId, const QString &path, bool isRemote)
        = 0;

    /// This machine's home folder.
    virtual QFuture<QString> homeDir() = 0;
    /// A text kept for the session's peer; empty when unset.
    virtual QFuture<QString> peerOption(const QUuid &sessionId, const QString &name) = 0;
    virtual QFuture<void> setPeerOption(
        const QUuid &sessionId, const QString &name, const QString &value)
        = 0;

    /// The calls through a window's binding.
    static std::unique_ptr<FileCoreCalls> overBinding(PlatformFFI &platform);
};

/// `call(sessionId())` as a future: failed when the session is gone or the call throws.
template <class Call>
auto withSession(const std::function<QUuid()> &sessionId, Call call) -> decltype(call(QUuid()))
{
    return corecall::attempt([&] { return call(sessionId()); });
}
