/*
 * Pairs folder reads with answers that come back later as events. A local read decodes the result
 * of its core call directly, while peer reads, empty-folder searches and recursive reads wait in
 * three registries, keyed by path or job id. sendRegistered enters a read before its request goes
 * out. An answer, a core error or a new session then takes the read out of its registry before
 * finishing its promise, so a second answer finds nothing to finish.
 */
#include "FileFetcher.h"

#include <QPromise>

#include "common/Async.h"
#include "models/files/FileCoreCalls.h"
#include "models/files/FilesLogging.h"
#include "models/files/ListingReader.h"
#include "models/files/PathUtil.h"
#include "models/files/PendingReads.h"
#include "models/session/CoreCall.h"

using namespace Qt::StringLiterals;

namespace {

// Storing the exception does not finish the promise, so finish has to follow or the waiting future
// would stay open.
template <class T> void failRead(QPromise<T> &result, const std::exception_ptr &error)
{
    result.setException(error);
    result.finish();
}

/// Keeps the error's own type (SessionChangedError among them).
template <class T, class Error> void failReadWith(QPromise<T> &result, Error error)
{
    failRead(result, std::make_exception_ptr(std::move(error)));
}

template <class T> void completeRead(QPromise<T> &result, T value)
{
    result.addResult(std::move(value));
    result.finish();
}

/// Registers `read` before its request is sent (so that an answer that overtakes the core's
/// confirmation finds it), then sends it with `send`; a failed send ends the read with its error.
template <class Key, class Read, class Send>
auto sendRegistered(PendingReads<Key, Read> &reads, const Key &key, std::shared_ptr<Read> read,
    std::chrono::milliseconds timeout, const QString &timeoutText, QObject *guard, Send send)
{
    reads.add(key, read, timeout, timeoutText);
    async::onFinished(corecall::attempt(send), guard,
        [&reads, key, weak = std::weak_ptr<Read>(read)](const QFuture<void> &sent) {
            // By now the read may have ended and another may wait under the same key. Only the
            // weak pointer's own read is passed to takeIf, so a late send failure cannot end its
            // successor.
            const std::exception_ptr error = async::errorOf(sent);
            const std::shared_ptr<Read> pending = weak.lock();
            if (error && reads.takeIf(key, pending))
                failRead(pending->result, error);
        });
    return read->result.future();
}

/// The first name of a recursive listing that would not name something below its folder.
std::optional<QString> nameLeavingFolder(const FileDirectory &listing, bool isWindows)
{
    for (const Entry &entry : listing.entries) {
        const QStringList parts = PathUtil::split(entry.name, isWindows);
        // All four tests must hold. "sub/a.txt" passes; an empty name, one with a null character,
        // one with its own root and one with a ".." part fail. "a/../b" is refused too, although
        // it would resolve to a place below the folder.
        const bool below = !entry.name.isEmpty() && !entry.name.contains(QChar(0))
            && PathUtil::rootOf(entry.name, isWindows).isEmpty() && !parts.contains(u".."_s);
        if (!below)
            return entry.name;
    }
    return std::nullopt;
}

} // namespace

// A peer folder read, registered under its path. A later caller may share it only if showHidden is
// the same.
struct FileFetcher::RemoteRead {
    bool showHidden = false;
    QPromise<FileDirectory> result;
    /// Finishes when the read leaves the registry, however it ended.
    QPromise<void> done;
    Timer *timer = nullptr;
};

// A peer search for empty folders, registered under its path. noteJobActivity compares jobId,
// which is empty when the search belongs to no job.
struct FileFetcher::EmptyDirsSearch {
    QPromise<QList<FileDirectory>> result;
    std::optional<int> jobId;
    Timer *timer = nullptr;
};

// A recursive read, registered under its job id. It keeps the folder, side and path style that
// were asked for, because completeRecursiveRead checks the answer against them.
struct FileFetcher::RecursiveRead {
    QString path;
    bool isLocal = false;
    bool isWindows = false;
    QPromise<FileDirectory> result;
    Timer *timer = nullptr;
};

// Only a reference to the calls is kept, so they must exist whenever a read is sent.
FileFetcher::FileFetcher(
    Clock &clock, FileCoreCalls &calls, SessionIdSource sessionId, QObject *parent)
    : QObject(parent)
    , m_calls(calls)
    , m_sessionId(std::move(sessionId))
    , m_remoteReadTasks(std::make_unique<PendingReads<QString, RemoteRead>>(clock, this))
    , m_emptyDirsTasks(std::make_unique<PendingReads<QString, EmptyDirsSearch>>(clock, this))
    , m_recursiveReadTasks(std::make_unique<PendingReads<int, RecursiveRead>>(clock, this))
{
}

// Defined here because the read structs and PendingReads are incomplete types in the header, and
// unique_ptr needs complete ones to delete them.
FileFetcher::~FileFetcher() = default;

QFuture<FileDirectory> FileFetcher::fetchDirectory(
    const QString &path, bool isLocal, bool showHidden)
{
    return isLocal ? fetchLocal(path, showHidden) : fetchRemote(path, showHidden);
}

QFuture<FileDirectory> FileFetcher::fetchLocal(const QString &path, bool showHidden)
{
    // The session id is fetched inside the attempt, so a throw for a session that is gone becomes
    // a failed future.
    const QFuture<QString> read
        = corecall::attempt([&] { return m_calls.readLocalDir(m_sessionId(), path, showHidden); });
    return async::then(read, this, [this](const QString &json) {
        // Counted before decoding, so a listing that fails to decode counts as well.
        ++m_decodes;
        return FileDirectory::fromJsonText(json);
    });
}

QFuture<FileDirectory> FileFetcher::fetchRemote(const QString &path, bool showHidden)
{
    // Remembered for the case where this call has to wait, so that it can tell afterwards whether
    // the connection is still the same.
    const int generation = m_sessionGeneration;
    if (const std::shared_ptr<RemoteRead> pending = m_remoteReadTasks->value(path)) {
        if (pending->showHidden == showHidden)
            return pending->result.future();
        // Its answer lists other entries: wait until it ended, then read again.
        return async::then(pending->done.future(), this, [this, path, showHidden, generation] {
            // beginRemoteSession ends the awaited read too, which brings control here. Without
            // this check the old caller would send its request over the new connection.
            if (m_sessionGeneration != generation)
                return async::failedWith<FileDirectory>(
                    std::make_exception_ptr(SessionChangedError()));
            // Goes through the whole check again, because another waiter may have come first: if
            // two callers wait for the same flag, the first sends the request and the second
            // shares its read.
            return fetchRemote(path, showHidden);
        });
    }
    auto read = std::make_shared<RemoteRead>();
    read->showHidden = showHidden;
    read->done.start();
    return sendRegistered(*m_remoteReadTasks, path, read, kRemoteReadTimeout,
        u"Failed to read dir, timeout"_s, this, [this, path, showHidden] {
            return m_calls.readRemoteDir(m_sessionId(), path, showHidden);
        });
}

bool FileFetcher::completeRemoteRead(const QString &path, const FileDirectory &listing)
{
    const std::shared_ptr<RemoteRead> read = m_remoteReadTasks->take(path);
    if (read)
        completeRead(read->result, listing);
    return bool(read);
}

FileFetcher::Completed FileFetcher::tryCompleteTask(const FileDirectory &listing, bool isLocal)
{
    // A positive id marks a job's listing. It returns from this branch in every case, so it cannot
    // complete a plain read of the same path.
    if (listing.id > 0) {
        const bool waited = m_recursiveReadTasks->contains(listing.id);
        completeRecursiveRead(listing, isLocal);
        // completeRecursiveRead reports nothing, so the result is seen from the registry: an id
        // present before and absent after was ended, even if the read failed over a bad name. An
        // answer from the wrong side or folder leaves the id there and gives nothing.
        return waited && !m_recursiveReadTasks->contains(listing.id) ? Completed::recursiveRead
                                                                     : Completed::nothing;
    }
    // This machine's listings are the results of local reads, never answers.
    if (isLocal || listing.path.isEmpty())
        return Completed::nothing;
    if (completeRemoteRead(listing.path, listing))
        return Completed::requestedRead;
    // The home folder is asked for as "" but answered by its real path. If only "" is pending and
    // "/home/user" arrives, the exact lookup above misses and this one completes the read.
    if (isLikelyRemoteHomeResponse(listing.path) && completeRemoteRead(QString(), listing))
        return Completed::homeRead;
    return Completed::nothing;
}

// Returns whether a read took the error. With no read or several pending, it returns false and
// leaves them to their answers or time-outs.
bool FileFetcher::tryCompleteRemoteTaskWithError(const QString &error)
{
    // The error names no folder: only a single pending read can be the one that failed.
    if (m_remoteReadTasks->reads().size() != 1)
        return false;
    const std::shared_ptr<RemoteRead> read
        = m_remoteReadTasks->take(m_remoteReadTasks->reads().constBegin().key());
    failReadWith(read->result, FileReadError(error));
    return true;
}

void FileFetcher::beginRemoteSession()
{
    // Raised before any read is ended, since ending one lets callers waiting in fetchRemote go on,
    // and they compare this number.
    ++m_sessionGeneration;
    // keys() returns a separate list, so taking reads out of the registry does not disturb the
    // loop.
    for (const QString &path : m_remoteReadTasks->reads().keys()) {
        if (const std::shared_ptr<RemoteRead> read = m_remoteReadTasks->take(path))
            failReadWith(read->result, SessionChangedError());
    }
    for (const QString &path : m_emptyDirsTasks->reads().keys()) {
        // Only document-tree searches, which have 30 seconds to wait, are ended here; the others
        // keep their time-out of 2 seconds.
        if (!AndroidDocuments::isPath(path))
            continue;
        if (const std::shared_ptr<EmptyDirsSearch> search = m_emptyDirsTasks->take(path))
            failReadWith(search->result, SessionChangedError());
    }
}

bool FileFetcher::hasPendingRemoteRead(const QString &path) const
{
    return m_remoteReadTasks->contains(path);
}

bool FileFetcher::isLikelyRemoteHomeResponse(const QString &path) const
{
    const qsizetype pending = m_remoteReadTasks->reads().size();
    if (pending == 0)
        return true;
    // A pending "" alone can claim any non-empty path. With "" and "/tmp" both pending, an unasked
    // path is ambiguous and the answer is no.
    if (pending == 1 && m_remoteReadTasks->contains(QString()))
        return !path.isEmpty();
    return false;
}

QFuture<QList<FileDirectory>> FileFetcher::readEmptyDirs(
    const QString &path, bool isLocal, bool includeHidden, std::optional<int> jobId)
{
    if (!isLocal)
        return readRemoteEmptyDirs(path, includeHidden, jobId);
    const QFuture<QString> read = corecall::attempt(
        [&] { return m_calls.readLocalEmptyDirs(m_sessionId(), path, includeHidden); });
    return async::then(
        read, this, [](const QString &json) { return FileDirectory::listFromJsonText(json); });
}

QFuture<QList<FileDirectory>> FileFetcher::readRemoteEmptyDirs(
    const QString &path, bool includeHidden, std::optional<int> jobId)
{
    if (m_emptyDirsTasks->contains(path)) {
        // Its answer completes the search already pending.
        return async::failedWith<QList<FileDirectory>>(std::make_exception_ptr(
            FileReadError(u"Failed to registerReadEmptyDirsTask, already have same read job"_s)));
    }
    auto search = std::make_shared<EmptyDirsSearch>();
    // Lets events of this job restart the search's time-out while the peer is still working.
    search->jobId = jobId;
    return sendRegistered(*m_emptyDirsTasks, path, search, jobReadTimeout(path),
        u"Failed to read empty dirs, timeout"_s, this, [this, path, includeHidden] {
            return m_calls.readRemoteEmptyDirs(m_sessionId(), path, includeHidden);
        });
}

void FileFetcher::tryCompleteEmptyDirsTask(const QString &value)
{
    try {
        // The path in the answer is the key of the search, so it must equal the path that was
        // asked.
        auto [path, empty] = ListingReader::emptyDirs(value);
        if (const std::shared_ptr<EmptyDirsSearch> search = m_emptyDirsTasks->take(path))
            completeRead(search->result, std::move(empty));
        else
            qCDebug(lcFiles).noquote() << "An empty-folder answer nobody waits for:" << path;
    } catch (const std::exception &error) {
        // Without a decoded path there is no telling which search was meant, so the searches stay
        // pending until their time-outs.
        qCWarning(lcFiles).noquote() << "tryCompleteJob err:" << error.what();
    }
}

QFuture<FileDirectory> FileFetcher::fetchDirectoryRecursiveToRemove(
    int jobId, const QString &path, bool isLocal, bool isWindows)
{
    // The second call fails at once, and the first read stays pending under its id.
    if (m_recursiveReadTasks->contains(jobId)) {
        return async::failedWith<FileDirectory>(std::make_exception_ptr(
            FileReadError(u"Failed to registerRemoveTask, already have same ReadRecursive job"_s)));
    }
    auto read = std::make_shared<RecursiveRead>();
    read->path = path;
    read->isLocal = isLocal;
    read->isWindows = isWindows;
    return sendRegistered(*m_recursiveReadTasks, jobId, read, jobReadTimeout(path),
        u"Failed to read dir, timeout"_s, this, [this, jobId, path, isLocal] {
            // Hidden files are deleted too, whatever the pane shows.
            return m_calls.readDirToRemove(m_sessionId(), jobId, path, !isLocal, true);
        });
}

void FileFetcher::completeRecursiveRead(const FileDirectory &listing, bool isLocal)
{
    const std::shared_ptr<RecursiveRead> read = m_recursiveReadTasks->value(listing.id);
    if (!read)
        return;
    // Only the answer of the side and folder asked: another would delete other files.
    if (read->isLocal != isLocal || listing.path != read->path) {
        qCWarning(lcFiles).noquote()
            << "Ignored a listing for job" << listing.id << "of" << listing.path
            << (isLocal ? "(local)" : "(remote)") << "while" << read->path << "was asked";
        return;
    }
    // Taken out before the names are checked: a bad name ends the read with an error now, while
    // the mismatch above leaves it waiting for the right answer. One bad name refuses the whole
    // listing, so no part of it reaches the caller.
    m_recursiveReadTasks->take(listing.id);
    if (const std::optional<QString> name = nameLeavingFolder(listing, read->isWindows)) {
        failReadWith(read->result,
            FileReadError(u"Refused the listing of "_s + read->path + u": the entry \""_s + *name
                + u"\" is not below it"_s));
        return;
    }
    completeRead(read->result, listing);
}

// An error for a job without a recursive read changes nothing here.
void FileFetcher::tryCompleteRecursiveTaskWithError(int jobId, const QString &error)
{
    if (const std::shared_ptr<RecursiveRead> read = m_recursiveReadTasks->take(jobId))
        failReadWith(read->result, FileReadError(error));
}

void FileFetcher::noteJobActivity(int jobId)
{
    m_recursiveReadTasks->restart(jobId);
    // Searches are keyed by path, so the job's own have to be found by scanning. A search without
    // a job matches no id, not even 0.
    for (auto it = m_emptyDirsTasks->reads().cbegin(); it != m_emptyDirsTasks->reads().cend();
         ++it) {
        if (it.value()->jobId == jobId)
            m_emptyDirsTasks->restart(it.key());
    }
}

std::chrono::milliseconds FileFetcher::jobReadTimeout(const QString &path) const
{
    return AndroidDocuments::isPath(path) ? kDocumentsTimeout : kJobReadTimeout;
}
