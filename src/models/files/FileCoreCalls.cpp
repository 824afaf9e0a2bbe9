/*
 * Carries the file calls of the panes and jobs over to the core through the platform binding. Each
 * method passes its arguments on unchanged and wraps the call in corecall::attempt to give a
 * future; nextJobId alone answers directly and throws on failure. Local reads return their text in
 * the future, while remote reads return no listing, only the outcome of the request. Callers get
 * the implementation from overBinding and see just the interface.
 */
#include "FileCoreCalls.h"

#include <stdexcept>

#include "QuorvaneMainOps.h"
#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "models/session/CoreCall.h"

using namespace Qt::StringLiterals;

namespace {

// Holds no state besides the reference to the platform, so calls do not depend on one another here
// and any order they need is up to the caller.
class BindingFileCalls : public FileCoreCalls
{
public:
    explicit BindingFileCalls(PlatformFFI &platform)
        : m_platform(platform)
    {
    }

    QFuture<QString> readLocalDir(
        const QUuid &sessionId, const QString &path, bool showHidden) override
    {
        // The lambdas here capture by reference, so attempt must run them before it returns; a
        // deferred run would read arguments that are gone.
        return corecall::attempt(
            [&] { return session().sessionReadLocalDirSync(sessionId, path, showHidden); });
    }
    // A finished future does not mean that the folder has been read: the peer's listing has to be
    // picked up elsewhere.
    QFuture<void> readRemoteDir(
        const QUuid &sessionId, const QString &path, bool includeHidden) override
    {
        return corecall::attempt(
            [&] { return session().sessionReadRemoteDir(sessionId, path, includeHidden); });
    }
    QFuture<QString> readLocalEmptyDirs(
        const QUuid &sessionId, const QString &path, bool includeHidden) override
    {
        return corecall::attempt([&] {
            return session().sessionReadLocalEmptyDirsRecursiveSync(sessionId, path, includeHidden);
        });
    }
    QFuture<void> readRemoteEmptyDirs(
        const QUuid &sessionId, const QString &path, bool includeHidden) override
    {
        // Despite the "Sync" in the core's name, no folders come back here, unlike in the local
        // variant above.
        return corecall::attempt([&] {
            return session().sessionReadRemoteEmptyDirsRecursiveSync(
                sessionId, path, includeHidden);
        });
    }
    // One call serves both machines, chosen by isRemote, where the plain reads have a method for
    // each side.
    QFuture<void> readDirToRemove(const QUuid &sessionId, int jobId, const QString &path,
        bool isRemote, bool showHidden) override
    {
        return corecall::attempt([&] {
            return session().sessionReadDirToRemoveRecursive(
                sessionId, jobId, path, isRemote, showHidden);
        });
    }
    int nextJobId() override
    {
        // Asked synchronously, because callers need the number before they can build the call that
        // carries it.
        const QString answer = m_platform.mainOps().mainGetCommonSync(u"transfer-job-id"_s);
        bool ok = false;
        // Surrounding blanks are accepted, so " 12 " gives 12. Empty text, other characters or a
        // number too large for int leave `ok` false, and the throw keeps toInt's 0 from being used
        // as an id.
        const int id = answer.trimmed().toInt(&ok);
        if (!ok)
            throw std::runtime_error("not a job id: " + answer.left(40).toStdString());
        return id;
    }
    // Unlike addJob, this passes isDir on, so the caller must set it correctly for a folder.
    QFuture<void> sendFiles(const QUuid &sessionId, const TransferCall &t) override
    {
        return corecall::attempt([&] {
            return session().sessionSendFiles(
                sessionId, t.jobId, t.path, t.to, t.fileNum, t.includeHidden, t.isRemote, t.isDir);
        });
    }
    // Takes the same TransferCall as sendFiles, but its isDir is not used.
    QFuture<void> addJob(const QUuid &sessionId, const TransferCall &t) override
    {
        return corecall::attempt([&] {
            return session().sessionAddJob(
                sessionId, t.jobId, t.path, t.to, t.fileNum, t.includeHidden, t.isRemote);
        });
    }
    QFuture<void> resumeJob(const QUuid &sessionId, int jobId, bool isRemote) override
    {
        return corecall::attempt(
            [&] { return session().sessionResumeJob(sessionId, jobId, isRemote); });
    }
    QFuture<void> cancelJob(const QUuid &sessionId, int jobId) override
    {
        return corecall::attempt([&] { return session().sessionCancelJob(sessionId, jobId); });
    }
    QFuture<void> confirmOverrideFile(const QUuid &sessionId, int jobId, int fileNum,
        bool needOverride, bool remember, bool isUpload) override
    {
        return corecall::attempt([&] {
            // Three flags of the same type follow each other; exchanging two would compile and
            // change the answer given to the core.
            return session().sessionSetConfirmOverrideFile(
                sessionId, jobId, fileNum, needOverride, remember, isUpload);
        });
    }
    QFuture<void> createDir(
        const QUuid &sessionId, int jobId, const QString &path, bool isRemote) override
    {
        return corecall::attempt(
            [&] { return session().sessionCreateDir(sessionId, jobId, path, isRemote); });
    }
    QFuture<QString> homeDir() override
    {
        // Goes to the main operations and needs no session id, as the home folder belongs to this
        // machine and not to a session.
        return corecall::attempt([&] { return m_platform.mainOps().mainGetHomeDir(); });
    }
    QFuture<QString> peerOption(const QUuid &sessionId, const QString &name) override
    {
        // Reading uses sessionGetPeerOption, while the method below writes with the similarly
        // named sessionPeerOption.
        return corecall::attempt([&] { return session().sessionGetPeerOption(sessionId, name); });
    }
    QFuture<void> setPeerOption(
        const QUuid &sessionId, const QString &name, const QString &value) override
    {
        // An empty value is passed on like any other; a closing pane relies on it to save that
        // hidden entries are off.
        return corecall::attempt(
            [&] { return session().sessionPeerOption(sessionId, name, value); });
    }

private:
    // Asked of the platform on each use rather than stored, and called inside the attempted
    // lambdas.
    QuorvaneSessionOps &session() { return m_platform.sessionOps(); }

    // Not owned: the platform must outlive this object.
    PlatformFFI &m_platform;
};

} // namespace

// The one way to get the implementation, whose class is local to this file. The caller owns the
// result and must keep `platform` alive for as long as it is used.
std::unique_ptr<FileCoreCalls> FileCoreCalls::overBinding(PlatformFFI &platform)
{
    return std::make_unique<BindingFileCalls>(platform);
}
