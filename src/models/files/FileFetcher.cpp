#include "FileFetcher.h"

#include <QPromise>

#include "common/Async.h"
#include "common/Clock.h"
#include "models/files/FileCoreCalls.h"
#include "models/files/FilesLogging.h"
#include "models/files/ListingReader.h"
#include "models/files/PathUtil.h"
#include "models/session/CoreCall.h"

using namespace Qt::StringLiterals;

namespace {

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

void discardTimer(Timer *&timer)
{
    if (!timer)
        return;
    timer->stop();
    timer->deleteLater();
    timer = nullptr;
}

/// The first name of a recursive listing that would not name something below its folder.
std::optional<QString> nameLeavingFolder(const FileDirectory &listing, bool isWindows)
{
    for (const Entry &entry : listing.entries) {
        const QStringList parts = PathUtil::split(entry.name, isWindows);
        const bool below = !entry.name.isEmpty() && !entry.name.contains(QChar(0))
            && PathUtil::rootOf(entry.name, isWindows).isEmpty() && !parts.contains(u".."_s);
        if (!below)
            return entry.name;
    }
    return std::nullopt;
}

} // namespace

FileReadError::FileReadError(const QString &text)
    : std::runtime_error(text.toStdString())
{
}

SessionChangedError::SessionChangedError()
    : FileReadError(u"Remote directory read cancelled because the session changed"_s)
{
}

struct FileFetcher::RemoteRead {
    bool showHidden = false;
    QPromise<FileDirectory> result;
    /// Finishes when the read leaves the registry, however it ended.
    QPromise<void> done;
    Timer *timer = nullptr;
};

struct FileFetcher::EmptyDirsSearch {
    QPromise<QList<FileDirectory>> result;
    std::optional<int> jobId;
    Timer *timer = nullptr;
};

struct FileFetcher::RecursiveRead {
    QString path;
    bool isLocal = false;
    bool isWindows = false;
    QPromise<FileDirectory> result;
    Timer *timer = nullptr;
};

FileFetcher::FileFetcher(
    Clock &clock, FileCoreCalls &calls, SessionIdSource sessionId, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_calls(calls)
    , m_sessionId(std::move(sessionId))
{
}

FileFetcher::~FileFetcher() = default;

QFuture<FileDirectory> FileFetcher::fetchDirectory(
    const QString &path, bool isLocal, bool showHidden)
{
    return isLocal ? fetchLocal(path, showHidden) : fetchRemote(path, showHidden);
}

QFuture<FileDirectory> FileFetcher::fetchLocal(const QString &path, bool showHidden)
{
    const QFuture<QString> read
        = corecall::attempt([&] { return m_calls.readLocalDir(m_sessionId(), path, showHidden); });
    return async::then(read, this, [this](const QString &json) {
        ++m_decodes;
        return FileDirectory::fromJsonText(json);
    });
}

QFuture<FileDirectory> FileFetcher::fetchRemote(const QString &path, bool showHidden)
{
    const int generation = m_sessionGeneration;
    if (const std::shared_ptr<RemoteRead> pending = m_remoteReadTasks.value(path)) {
        if (pending->showHidden == showHidden)
            return pending->result.future();
        // Its answer lists other entries: wait until it ended, then read again.
        return async::then(pending->done.future(), this, [this, path, showHidden, generation] {
            if (m_sessionGeneration != generation)
                return async::failedWith<FileDirectory>(
                    std::make_exception_ptr(SessionChangedError()));
            return fetchRemote(path, showHidden);
        });
    }
    const std::shared_ptr<RemoteRead> read = registerRemoteRead(path, showHidden);
    // Registered before it is sent, so that its answer always finds it.
    const QFuture<void> sent
        = corecall::attempt([&] { return m_calls.readRemoteDir(m_sessionId(), path, showHidden); });
    async::onFinished(sent, this, [this, path, read](const QFuture<void> &finished) {
        const std::exception_ptr error = async::errorOf(finished);
        if (error && removeRemoteRead(path, read))
            failRead(read->result, error);
    });
    return read->result.future();
}

std::shared_ptr<FileFetcher::RemoteRead> FileFetcher::registerRemoteRead(
    const QString &path, bool showHidden)
{
    auto read = std::make_shared<RemoteRead>();
    read->showHidden = showHidden;
    read->result.start();
    read->done.start();
    std::weak_ptr<RemoteRead> weak = read;
    read->timer = armTimeout(kRemoteReadTimeout, [this, path, weak] {
        const std::shared_ptr<RemoteRead> timedOut = weak.lock();
        if (timedOut && removeRemoteRead(path, timedOut))
            failReadWith(timedOut->result, FileReadError(u"Failed to read dir, timeout"_s));
    });
    m_remoteReadTasks.insert(path, read);
    return read;
}

bool FileFetcher::removeRemoteRead(const QString &path, const std::shared_ptr<RemoteRead> &read)
{
    const auto it = m_remoteReadTasks.constFind(path);
    if (it == m_remoteReadTasks.constEnd() || *it != read)
        return false;
    m_remoteReadTasks.erase(it);
    discardTimer(read->timer);
    read->done.finish();
    return true;
}

bool FileFetcher::completeRemoteRead(const QString &path, const FileDirectory &listing)
{
    const std::shared_ptr<RemoteRead> read = m_remoteReadTasks.value(path);
    if (!read || !removeRemoteRead(path, read))
        return false;
    completeRead(read->result, listing);
    return true;
}

FileFetcher::Completed FileFetcher::tryCompleteTask(const FileDirectory &listing, bool isLocal)
{
    if (listing.id > 0) {
        const bool waited = m_recursiveReadTasks.contains(listing.id);
        completeRecursiveRead(listing, isLocal);
        return waited && !m_recursiveReadTasks.contains(listing.id) ? Completed::recursiveRead
                                                                    : Completed::nothing;
    }
    // This machine's listings are the results of local reads, never answers.
    if (isLocal || listing.path.isEmpty())
        return Completed::nothing;
    if (completeRemoteRead(listing.path, listing))
        return Completed::requestedRead;
    if (isLikelyRemoteHomeResponse(listing.path) && completeRemoteRead(QString(), listing))
        return Completed::homeRead;
    return Completed::nothing;
}

bool FileFetcher::tryCompleteRemoteTaskWithError(const QString &error)
{
    // The error names no folder: only a single pending read can be the one that failed.
    if (m_remoteReadTasks.size() != 1)
        return false;
    const QString path = m_remoteReadTasks.constBegin().key();
    const std::shared_ptr<RemoteRead> read = m_remoteReadTasks.constBegin().value();
    if (!removeRemoteRead(path, read))
        return false;
    failReadWith(read->result, FileReadError(error));
    return true;
}

void FileFetcher::beginRemoteSession()
{
    ++m_sessionGeneration;
    const auto reads = m_remoteReadTasks;
    for (auto it = reads.constBegin(); it != reads.constEnd(); ++it) {
        if (removeRemoteRead(it.key(), it.value()))
            failReadWith(it.value()->result, SessionChangedError());
    }
    const QStringList searches = m_emptyDirsTasks.keys();
    for (const QString &path : searches) {
        if (!AndroidDocuments::isPath(path))
            continue;
        if (const std::shared_ptr<EmptyDirsSearch> search = takeEmptyDirsSearch(path))
            failReadWith(search->result, SessionChangedError());
    }
}

bool FileFetcher::hasPendingRemoteRead(const QString &path) const
{
    return m_remoteReadTasks.contains(path);
}

bool FileFetcher::isLikelyRemoteHomeResponse(const QString &path) const
{
    if (m_remoteReadTasks.isEmpty())
        return true;
    if (m_remoteReadTasks.size() == 1 && m_remoteReadTasks.contains(QString()))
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
    if (m_emptyDirsTasks.contains(path)) {
        // Its answer completes the search already pending.
        return async::failedWith<QList<FileDirectory>>(std::make_exception_ptr(
            FileReadError(u"Failed to registerReadEmptyDirsTask, already have same read job"_s)));
    }
    auto search = std::make_shared<EmptyDirsSearch>();
    search->result.start();
    search->jobId = jobId;
    std::weak_ptr<EmptyDirsSearch> weak = search;
    search->timer = armTimeout(jobReadTimeout(path), [this, path, weak] {
        const std::shared_ptr<EmptyDirsSearch> pending = weak.lock();
        if (pending && m_emptyDirsTasks.value(path) == pending && takeEmptyDirsSearch(path))
            failReadWith(pending->result, FileReadError(u"Failed to read empty dirs, timeout"_s));
    });
    // Registered before it is sent: the answer may come before the core confirms the send.
    m_emptyDirsTasks.insert(path, search);
    const QFuture<void> sent = corecall::attempt(
        [&] { return m_calls.readRemoteEmptyDirs(m_sessionId(), path, includeHidden); });
    async::onFinished(sent, this, [this, path, weak](const QFuture<void> &finished) {
        const std::exception_ptr error = async::errorOf(finished);
        const std::shared_ptr<EmptyDirsSearch> pending = weak.lock();
        if (error && pending && m_emptyDirsTasks.value(path) == pending
            && takeEmptyDirsSearch(path))
            failRead(pending->result, error);
    });
    return search->result.future();
}

std::shared_ptr<FileFetcher::EmptyDirsSearch> FileFetcher::takeEmptyDirsSearch(const QString &path)
{
    std::shared_ptr<EmptyDirsSearch> search = m_emptyDirsTasks.take(path);
    if (search)
        discardTimer(search->timer);
    return search;
}

void FileFetcher::tryCompleteEmptyDirsTask(const QString &value)
{
    try {
        auto [path, empty] = ListingReader::emptyDirs(value);
        if (const std::shared_ptr<EmptyDirsSearch> search = takeEmptyDirsSearch(path))
            completeRead(search->result, std::move(empty));
        else
            qCDebug(lcFiles).noquote() << "An empty-folder answer nobody waits for:" << path;
    } catch (const std::exception &error) {
        qCWarning(lcFiles).noquote() << "tryCompleteJob err:" << error.what();
    }
}

QFuture<FileDirectory> FileFetcher::fetchDirectoryRecursiveToRemove(
    int jobId, const QString &path, bool isLocal, bool isWindows)
{
    if (m_recursiveReadTasks.contains(jobId)) {
        return async::failedWith<FileDirectory>(std::make_exception_ptr(
            FileReadError(u"Failed to registerRemoveTask, already have same ReadRecursive job"_s)));
    }
    auto read = std::make_shared<RecursiveRead>();
    read->path = path;
    read->isLocal = isLocal;
    read->isWindows = isWindows;
    read->result.start();
    std::weak_ptr<RecursiveRead> weak = read;
    read->timer = armTimeout(jobReadTimeout(path), [this, jobId, weak] {
        const std::shared_ptr<RecursiveRead> pending = weak.lock();
        if (pending && m_recursiveReadTasks.value(jobId) == pending && takeRecursiveRead(jobId))
            failReadWith(pending->result, FileReadError(u"Failed to read dir, timeout"_s));
    });
    // Registered before it is sent: the answer may come before the core confirms the send.
    m_recursiveReadTasks.insert(jobId, read);
    const QFuture<void> sent = corecall::attempt([&] {
        // Hidden files are deleted too, whatever the pane shows.
        return m_calls.readDirToRemove(m_sessionId(), jobId, path, !isLocal, true);
    });
    async::onFinished(sent, this, [this, jobId, weak](const QFuture<void> &finished) {
        const std::exception_ptr error = async::errorOf(finished);
        const std::shared_ptr<RecursiveRead> pending = weak.lock();
        if (error && pending && m_recursiveReadTasks.value(jobId) == pending
            && takeRecursiveRead(jobId))
            failRead(pending->result, error);
    });
    return read->result.future();
}

std::shared_ptr<FileFetcher::RecursiveRead> FileFetcher::takeRecursiveRead(int jobId)
{
    std::shared_ptr<RecursiveRead> read = m_recursiveReadTasks.take(jobId);
    if (read)
        discardTimer(read->timer);
    return read;
}

void FileFetcher::completeRecursiveRead(const FileDirectory &listing, bool isLocal)
{
    const std::shared_ptr<RecursiveRead> read = m_recursiveReadTasks.value(listing.id);
    if (!read)
        return;
    // Only the answer of the side and folder asked: another would delete other files.
    if (read->isLocal != isLocal || (!listing.path.isEmpty() && listing.path != read->path)) {
        qCWarning(lcFiles).noquote()
            << "Ignored a listing for job" << listing.id << "of" << listing.path
            << (isLocal ? "(local)" : "(remote)") << "while" << read->path << "was asked";
        return;
    }
    takeRecursiveRead(listing.id);
    if (const std::optional<QString> name = nameLeavingFolder(listing, read->isWindows)) {
        failReadWith(read->result,
            FileReadError(u"Refused the listing of "_s + read->path + u": the entry \""_s + *name
                + u"\" is not below it"_s));
        return;
    }
    FileDirectory complete = listing;
    if (complete.path.isEmpty())
        complete.path = read->path;
    completeRead(read->result, std::move(complete));
}

void FileFetcher::tryCompleteRecursiveTaskWithError(int jobId, const QString &error)
{
    if (const std::shared_ptr<RecursiveRead> read = takeRecursiveRead(jobId))
        failReadWith(read->result, FileReadError(error));
}

void FileFetcher::noteJobActivity(int jobId)
{
    if (const std::shared_ptr<RecursiveRead> read = m_recursiveReadTasks.value(jobId);
        read && read->timer)
        read->timer->start();
    for (const std::shared_ptr<EmptyDirsSearch> &search : std::as_const(m_emptyDirsTasks)) {
        if (search->jobId == jobId && search->timer)
            search->timer->start();
    }
}

std::chrono::milliseconds FileFetcher::jobReadTimeout(const QString &path) const
{
    return AndroidDocuments::isPath(path) ? kDocumentsTimeout : kJobReadTimeout;
}

Timer *FileFetcher::armTimeout(std::chrono::milliseconds delay, std::function<void()> onTimeout)
{
    auto *timer = new Timer(m_clock, this);
    timer->setSingleShot(true);
    timer->setInterval(delay);
    connect(timer, &Timer::timeout, this, std::move(onTimeout));
    timer->start();
    return timer;
}
