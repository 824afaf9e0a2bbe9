/// The core calls of the file models as a test scripts them: local folders answer from a table
/// (at once, or when the test says), peer requests are recorded and count as sent, the home
/// folder and the peer options are plain values, and every option written is recorded in order.
#pragma once

#include <memory>
#include <stdexcept>

#include <QHash>
#include <QList>
#include <QPromise>
#include <QStringList>

#include "binding/CoreErrors.h"
#include "common/Async.h"
#include "models/files/FileCoreCalls.h"

using namespace Qt::StringLiterals;

class FakeFileCalls : public FileCoreCalls
{
public:
    struct Request {
        QString path;
        bool hidden = false;
        int jobId = 0;
        bool isRemote = false;
    };

    /// JSON text of each local folder; a folder missing here fails its read.
    QHash<QString, QString> localDirs;
    /// Local folders whose reads wait until answerLocal().
    QStringList heldLocal;
    QHash<QString, QString> localEmptyDirs;
    QString home = QStringLiteral("/home/u");
    QHash<QString, QString> peerOptions;
    /// "name=value", in the order written.
    QStringList optionWrites;
    /// Sending a peer request fails with this text when set.
    QString sendFailure;

    QList<Request> localReads;
    QList<Request> remoteReads;
    QList<Request> emptyDirSearches;
    QList<Request> recursiveReads;

    /// What nextJobId answers, in order; an empty queue throws (the core cannot give one).
    QList<int> coreJobIds;
    /// Each transfer, saved job, resume, cancel, overwrite answer and new folder, one line
    /// each: "send 3 /a -> /b", "add 4 ...", "resume 4 remote", "cancel 3",
    /// "confirm 3 file 1 override remember upload", "mkdir /p remote".
    QStringList jobCalls;
    QList<TransferCall> transfers;

    /// Answers the oldest held read of `path`.
    void answerLocal(const QString &path, const QString &json)
    {
        for (qsizetype i = 0; i < m_held.size(); ++i) {
            if (m_held[i].first != path)
                continue;
            auto promise = m_held.takeAt(i).second;
            promise->addResult(json);
            promise->finish();
            return;
        }
    }

    QFuture<QString> readLocalDir(const QUuid &, const QString &path, bool showHidden) override
    {
        localReads.append({path, showHidden});
        if (heldLocal.contains(path)) {
            auto promise = std::make_shared<QPromise<QString>>();
            promise->start();
            m_held.append({path, promise});
            return promise->future();
        }
        return textOf(localDirs, path);
    }
    QFuture<void> readRemoteDir(const QUuid &, const QString &path, bool includeHidden) override
    {
        remoteReads.append({path, includeHidden});
        return sent();
    }
    QFuture<QString> readLocalEmptyDirs(
        const QUuid &, const QString &path, bool includeHidden) override
    {
        emptyDirSearches.append({path, includeHidden});
        return textOf(localEmptyDirs, path);
    }
    QFuture<void> readRemoteEmptyDirs(
        const QUuid &, const QString &path, bool includeHidden) override
    {
        emptyDirSearches.append({path, includeHidden, 0, true});
        return sent();
    }
    QFuture<void> readDirToRemove(
        const QUuid &, int jobId, const QString &path, bool isRemote, bool showHidden) override
    {
        recursiveReads.append({path, showHidden, jobId, isRemote});
        return sent();
    }
    int nextJobId() override
    {
        if (coreJobIds.isEmpty())
            throw std::runtime_error("the core gives no job id");
        return coreJobIds.takeFirst();
    }
    QFuture<void> sendFiles(const QUuid &, const TransferCall &t) override
    {
        transfers.append(t);
        jobCalls.append(u"send %1 %2 -> %3"_s.arg(t.jobId).arg(t.path, t.to));
        return sent();
    }
    QFuture<void> addJob(const QUuid &, const TransferCall &t) override
    {
        jobCalls.append(u"add %1 %2 -> %3 file %4 %5"_s.arg(t.jobId)
                            .arg(t.path, t.to)
                            .arg(t.fileNum)
                            .arg(t.isRemote ? u"remote"_s : u"local"_s));
        return sent();
    }
    QFuture<void> resumeJob(const QUuid &, int jobId, bool isRemote) override
    {
        jobCalls.append(u"resume %1 %2"_s.arg(jobId).arg(isRemote ? u"remote"_s : u"local"_s));
        return sent();
    }
    QFuture<void> cancelJob(const QUuid &, int jobId) override
    {
        jobCalls.append(u"cancel %1"_s.arg(jobId));
        return sent();
    }
    QFuture<void> confirmOverrideFile(const QUuid &, int jobId, int fileNum, bool needOverride,
        bool remember, bool isUpload) override
    {
        jobCalls.append(u"confirm %1 file %2 %3%4%5"_s.arg(jobId).arg(fileNum).arg(
            needOverride ? u"override"_s : u"skip"_s, remember ? u" remember"_s : QString(),
            isUpload ? u" upload"_s : QString()));
        return sent();
    }
    QFuture<void> createDir(const QUuid &, int, const QString &path, bool isRemote) override
    {
        jobCalls.append(u"mkdir %1 %2"_s.arg(path, isRemote ? u"remote"_s : u"local"_s));
        return sent();
    }
    QFuture<QString> homeDir() override { return async::ready(home); }
    QFuture<QString> peerOption(const QUuid &, const QString &name) override
    {
        return async::ready(peerOptions.value(name));
    }
    QFuture<void> setPeerOption(const QUuid &, const QString &name, const QString &value) override
    {
        optionWrites.append(name + u'=' + value);
        peerOptions.insert(name, value);
        return async::done();
    }

private:
    static std::exception_ptr failure(const QString &text)
    {
        return std::make_exception_ptr(CoreCallError(QStringLiteral("FILE_ERROR"), text));
    }
    QFuture<QString> textOf(const QHash<QString, QString> &table, const QString &path)
    {
        if (!table.contains(path))
            return async::failedWith<QString>(failure(QStringLiteral("Cannot read ") + path));
        return async::ready(table.value(path));
    }
    QFuture<void> sent()
    {
        return sendFailure.isEmpty() ? async::done() : async::failed(failure(sendFailure));
    }

    QList<std::pair<QString, std::shared_ptr<QPromise<QString>>>> m_held;
};
