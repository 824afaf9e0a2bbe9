#include "FileCoreCalls.h"

#include "QuorvaneMainOps.h"
#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "models/session/CoreCall.h"

namespace {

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
        return corecall::attempt(
            [&] { return session().sessionReadLocalDirSync(sessionId, path, showHidden); });
    }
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
        return corecall::attempt([&] {
            return session().sessionReadRemoteEmptyDirsRecursiveSync(
                sessionId, path, includeHidden);
        });
    }
    QFuture<void> readDirToRemove(const QUuid &sessionId, int jobId, const QString &path,
        bool isRemote, bool showHidden) override
    {
        return corecall::attempt([&] {
            return session().sessionReadDirToRemoveRecursive(
                sessionId, jobId, path, isRemote, showHidden);
        });
    }
    QFuture<QString> homeDir() override
    {
        return corecall::attempt([&] { return m_platform.mainOps().mainGetHomeDir(); });
    }
    QFuture<QString> peerOption(const QUuid &sessionId, const QString &name) override
    {
        return corecall::attempt([&] { return session().sessionGetPeerOption(sessionId, name); });
    }
    QFuture<void> setPeerOption(
        const QUuid &sessionId, const QString &name, const QString &value) override
    {
        return corecall::attempt(
            [&] { return session().sessionPeerOption(sessionId, name, value); });
    }

private:
    QuorvaneSessionOps &session() { return m_platform.sessionOps(); }

    PlatformFFI &m_platform;
};

} // namespace

std::unique_ptr<FileCoreCalls> FileCoreCalls::overBinding(PlatformFFI &platform)
{
    return std::make_unique<BindingFileCalls>(platform);
}
