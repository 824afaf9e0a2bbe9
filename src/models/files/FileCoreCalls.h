/// The core calls of a file-transfer session's models: folder reads on both machines, the home
/// folder, and the peer options the panes keep. One implementation goes through the window's
/// binding; tests hand in their own. Each call's failure, a throw included, is its future's.
#pragma once

#include <memory>

#include <QFuture>
#include <QString>
#include <QUuid>

class PlatformFFI;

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
