// A pane sends its selection into the other pane's folder: one transfer job per entry, the
// download names checked before anything is written here, and the empty folders below the sent
// folders made on the receiving side.

#include <QList>

#include "FileController.h"
#include "binding/CoreErrors.h"
#include "common/Async.h"
#include "models/files/DownloadPaths.h"
#include "models/files/FileCoreCalls.h"
#include "models/files/FileFetcher.h"
#include "models/files/FilesLogging.h"
#include "models/files/JobController.h"
#include "models/files/PathUtil.h"
#include "models/files/SelectedItems.h"

using namespace Qt::StringLiterals;

/// The target of one sending, copied: the other pane may change folder meanwhile.
struct FileController::SendTarget {
    QString toPath;
    bool toIsWindows = false;
    // The receiving pane's choice, not that of the pane the entries are selected in.
    bool includeHidden = false;
    /// This pane's folder and style, which the sent entries lie in.
    QString fromPath;
    bool fromIsWindows = false;
    // True when the entries come from the peer, which makes the sending a download onto this
    // machine.
    bool isRemote = false;
};

namespace {

/// A folder a transfer may land in: absolute, and not a Windows peer's drive list.
bool isRealFolder(const QString &path, bool isWindows)
{
    // An empty root means a relative or empty path, as in a pane that has not shown a folder yet.
    if (PathUtil::rootOf(path, isWindows).isEmpty())
        return false;
    // "/" is refused only in Windows style; elsewhere it is an ordinary folder.
    return !(isWindows && (path == "/"_L1 || path == "\\"_L1));
}

} // namespace

QFuture<void> FileController::sendFiles(
    const QList<Entry> &items, bool itemsAreLocal, const DirectoryData &to)
{
    if (itemsAreLocal != m_isLocal)
        return async::done();
    // Filled by position, so the order must follow the fields of SendTarget: swapped neighbours of
    // the same type would still compile. It is shared because the empty-folder steps run on after
    // this method returns.
    auto target = std::make_shared<SendTarget>(SendTarget {to.directory.path, to.options.isWindows,
        to.options.showHidden, m_directory.path, m_options.isWindows, !m_isLocal});
    if (!isRealFolder(target->toPath, target->toIsWindows)) {
        qCWarning(lcFiles).noquote() << "No transfer into" << target->toPath.left(200)
                                     << ": the target pane shows no folder";
        return async::done();
    }
    QList<Entry> kept;
    QList<int> keptIds;
    for (const Entry &entry : items) {
        // The job is added before the name is checked, so a refused download still has a row to
        // show its reason. For example "a:b" from a Linux peer fails here when this machine is
        // Windows. Uploads are not checked.
        const int id = m_services.jobs.addTransferJob(entry, target->isRemote);
        if (target->isRemote && !DownloadPaths::validName(entry.name, target->toIsWindows)) {
            m_services.jobs.failJob(id, u"Invalid file name: "_s + entry.name);
            continue;
        }
        // Both lists grow together and skip refused entries together: index i must name the same
        // entry and job in the loop below and in sendEmptyDirs.
        kept.append(entry);
        keptIds.append(id);
    }
    // Done before the first send, so that each job belongs to the batch by the time its transfer
    // can meet a conflict.
    m_services.jobs.registerTransferConflictBatch(keptIds);
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const Entry &entry = kept[i];
        const QString joined = PathUtil::join(target->toPath, entry.name, target->toIsWindows);
        // Also filled by position; the 0 is the file number.
        const TransferCall call {keptIds[i], entry.path, joined, 0, target->includeHidden,
            target->isRemote, entry.isDirectory()};
        corecall::sendLogged(*this, "send files",
            [this, call] { return m_services.calls.sendFiles(m_services.sessionId(), call); });
        qCDebug(lcFiles).noquote()
            << u"path: %1, toPath: %2, to: %3"_s.arg(entry.path, target->toPath, joined);
    }
    // The returned future follows the empty folders only, not the transfers started above.
    return sendEmptyDirs(kept, keptIds, target);
}

QFuture<void> FileController::sendFiles(const SelectedItems &items, const DirectoryData &to)
{
    return sendFiles(items.items(), items.isLocal(), to);
}

QFuture<void> FileController::sendEmptyDirs(
    const QList<Entry> &items, const QList<int> &jobIds, std::shared_ptr<const SendTarget> target)
{
    // Concerns downloads only. Without a peerHasEmptyDirDownloads function the folders are
    // requested anyway.
    if (target->isRemote && m_services.peerHasEmptyDirDownloads
        && !m_services.peerHasEmptyDirDownloads())
        return async::done();
    QList<async::Step> steps;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (!items[i].isDirectory())
            continue;
        // Copied, because a step may run after the caller's list is gone.
        const Entry entry = items[i];
        const int jobId = jobIds[i];
        steps.append([this, entry, jobId, target] {
            return target->isRemote ? downloadEmptyDirectories(entry, jobId, target)
                                    : uploadEmptyDirectories(entry, target);
        });
    }
    return async::inSequence(this, steps);
}

QFuture<void> FileController::uploadEmptyDirectories(
    const Entry &entry, std::shared_ptr<const SendTarget> to)
{
    const QFuture<QList<FileDirectory>> found
        = m_services.fetcher.readEmptyDirs(entry.path, true, to->includeHidden);
    // Paths are cut at the sending pane's folder rather than at the entry, which keeps the entry's
    // own name. From "/home/u", the folder "/home/u/docs/a" leaves "docs" and "a", and into
    // "D:\in" becomes "D:\in\docs\a".
    return async::then(found, this, [this, to](const QList<FileDirectory> &emptyDirs) {
        for (const FileDirectory &dir : emptyDirs) {
            const std::optional<QStringList> below
                = DownloadPaths::partsBelow(to->fromPath, dir.path, to->fromIsWindows);
            if (!below) {
                qCWarning(lcFiles).noquote() << "An empty folder outside the sent one:" << dir.path;
                continue;
            }
            QString mapped = to->toPath;
            // Joining part by part puts in the target's separators, whatever the source used.
            for (const QString &part : *below)
                mapped = PathUtil::join(mapped, part, to->toIsWindows);
            (void)createDirWithRemote(mapped, true);
        }
    });
}

QFuture<void> FileController::downloadEmptyDirectories(
    const Entry &entry, int jobId, std::shared_ptr<const SendTarget> to)
{
    const QFuture<QList<FileDirectory>> found
        = m_services.fetcher.readEmptyDirs(entry.path, false, to->includeHidden, jobId);
    // mapDirectory drops the entry's own path, so its name is added here: "/srv/docs/a" sent into
    // "/in" is cut to "a" and lands in "/in/docs/a". sendFiles has already checked the name.
    const QString targetRoot = PathUtil::join(to->toPath, entry.name, to->toIsWindows);
    QFuture<void> created = async::then(
        found, this, [this, entry, targetRoot, to](const QList<FileDirectory> &emptyDirs) {
            // Every folder is mapped and checked before the first is made.
            QStringList mapped;
            for (const FileDirectory &dir : emptyDirs) {
                // Throws on the first bad path, which fails `created` before any folder has been
                // made.
                mapped.append(DownloadPaths::mapDirectory(
                    entry.path, dir.path, targetRoot, to->toIsWindows, to->fromIsWindows));
            }
            for (const QString &path : mapped)
                DownloadPaths::ensureNoLinks(to->toPath, path);
            QList<async::Step> steps;
            for (const QString &path : mapped)
                steps.append([this, path] { return createDirWithRemote(path, false); });
            return async::inSequence(this, steps);
        });
    // A refused, failed or timed-out step fails the folder's job with its reason: never a
    // download that reads as finished while its folders are missing.
    return async::then(async::whenFinished(created, this), this, [this, created, jobId] {
        // whenFinished lets this step run after a failure as well, and the error is then read from
        // the captured `created`.
        const std::exception_ptr error = async::errorOf(created);
        if (!error)
            return async::done();
        const QString reason = coreErrorText(error);
        qCWarning(lcFiles).noquote() << "The empty folders of job" << jobId << "failed:" << reason;
        QFuture<void> cancelled = m_services.jobs.cancelJob(jobId);
        // The job is failed only after the cancel has ended, and even if the cancel itself failed,
        // so the reason is set last.
        return async::then(async::whenFinished(cancelled, this), this,
            [this, jobId, reason] { m_services.jobs.failJob(jobId, reason); });
    });
}

QFuture<void> FileController::createDirWithRemote(const QString &path, bool isRemote)
{
    // The core call needs a job id of its own, though no row is added for it.
    const int jobId = m_services.jobs.nextJobId();
    corecall::sendLogged(*this, "create a folder", [this, jobId, path, isRemote] {
        return m_services.calls.createDir(m_services.sessionId(), jobId, path, isRemote);
    });
    return async::done();
}
