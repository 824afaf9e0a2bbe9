/*
 * Moves one pane between folders and keeps its listing, back history and sort in step. Every open
 * ends in openDirectoryPath, which numbers the read and hands its outcome to applyListing; only
 * the outcome carrying the newest number may change the pane. An accepted listing is formatted,
 * sorted and matched against the selection before setDirectory stores and announces it. Listings
 * that arrive as events enter through initDirAndHome instead.
 */
#include "FileController.h"

#include <memory>

#include <QPromise>

#include "binding/CoreErrors.h"
#include "common/Async.h"
#include "models/files/FileFetcher.h"
#include "models/files/FilesLogging.h"
#include "models/files/JobController.h"
#include "models/files/PathUtil.h"
#include "models/files/SelectedItems.h"

using namespace Qt::StringLiterals;

FileController::FileController(bool isLocal, FilePaneServices services,
    std::function<bool()> machineIsWindows, std::function<DirectoryData()> otherSide,
    QObject *parent)
    : QObject(parent)
    , m_isLocal(isLocal)
    , m_services(std::move(services))
    , m_machineIsWindows(std::move(machineIsWindows))
    , m_otherSide(std::move(otherSide))
    , m_selectedItems(new SelectedItems(isLocal, this))
{
}

QFuture<bool> FileController::openDirectory(const QString &path, bool isBack)
{
    if (!isBack && path == "."_L1)
        return refresh();
    if (!isBack && path == ".."_L1)
        return goToParent();
    return openDirectoryPath(path, isBack);
}

QFuture<bool> FileController::refresh()
{
    // While a folder is being opened, reading again means that folder: a refresh after a
    // finished job must not undo the user's navigation.
    return openDirectoryPath(m_openingPath.value_or(m_directory.path), true);
}

QFuture<bool> FileController::openDirectoryPath(const QString &requested, bool isBack)
{
    // The folder being left is recorded before the read starts, so a failed open leaves the shown
    // folder on top of the history; goBack skips such an entry.
    if (!isBack)
        pushHistory();
    const bool showHidden = m_options.showHidden;
    // Copied so that the listing is formatted in the style its path was built for, even if the
    // options change during the read.
    const bool isWindows = m_options.isWindows;
    QString path = requested;
    // A drive of the drive list ("/C:") is its root (C:\); "/" itself stays the drive list.
    if (isWindows && path.size() > 1 && path.startsWith(u'/')) {
        path.remove(0, 1);
        // On Windows "C:" without the backslash means the drive's current folder, not its root.
        if (!path.endsWith(u'\\'))
            path.append(u'\\');
    }
    // With two overlapping opens numbered 1 and 2, the late answer of 1 no longer matches the
    // counter and is dropped.
    const int generation = ++m_openGeneration;
    m_openingPath = requested;
    const QFuture<FileDirectory> read
        = m_services.fetcher.fetchDirectory(path, m_isLocal, showHidden);
    auto opened = std::make_shared<QPromise<bool>>();
    opened->start();
    async::onFinished(read, this,
        [this, opened, generation, path, isWindows](const QFuture<FileDirectory> &finished) {
            opened->addResult(applyListing(finished, generation, path, isWindows));
            opened->finish();
        });
    return opened->future();
}

// Gives false only for a failed newest read, which leaves the shown folder as it was. A superseded
// read counts as true, so tryOpenReadyDirs does not open its next candidate over the user's
// choice.
bool FileController::applyListing(
    const QFuture<FileDirectory> &read, int generation, const QString &path, bool isWindows)
{
    // A newer open has started: its outcome is the one that counts.
    if (generation != m_openGeneration)
        return true;
    // Cleared on failure too, so that the next refresh reads the shown folder and not the one that
    // failed.
    m_openingPath.reset();
    if (const std::exception_ptr error = async::errorOf(read)) {
        qCWarning(lcFiles).noquote()
            << u"Failed to openDirectory %1: %2"_s.arg(path, coreErrorText(error));
        return false;
    }
    FileDirectory listing = read.result();
    listing.format(isWindows);
    listing.changeSortStyle(m_sortBy, m_sortAscending);
    // Must come before the move below, which takes the entries out of `listing`.
    m_selectedItems->reconcile(listing.entries);
    setDirectory(std::move(listing));
    return true;
}

void FileController::setDirectory(FileDirectory directory)
{
    m_directory = std::move(directory);
    Q_EMIT directoryChanged();
}

void FileController::pushHistory()
{
    // Repeated opens from the same folder add one entry. Before the first listing the recorded
    // path is empty.
    if (!m_history.isEmpty() && m_history.constLast() == m_directory.path)
        return;
    m_history.append(m_directory.path);
    Q_EMIT historyChanged();
}

void FileController::goBack()
{
    // With history [A, B] while B is shown, B is dropped and A is opened. Entries are taken out
    // before the open, so a failed one is not put back.
    while (!m_history.isEmpty()) {
        const QString item = m_history.takeLast();
        Q_EMIT historyChanged();
        if (item.isEmpty())
            return;
        if (item != m_directory.path) {
            (void)openDirectoryPath(item, true);
            return;
        }
    }
}

void FileController::goToParentDirectory()
{
    (void)goToParent();
}

QFuture<bool> FileController::goToParent()
{
    const QString &path = m_directory.path;
    if (AndroidDocuments::isRoot(path))
        return async::ready(false);
    const QString parent = PathUtil::dirname(path, m_options.isWindows);
    // Above a drive's root is the drive list.
    if (parent == path && m_options.isWindows)
        return openDirectoryPath(u"/"_s, false);
    return openDirectoryPath(parent, false);
}

void FileController::goToHomeDirectory()
{
    // The peer's home is asked for again each time: it answers the read of "".
    if (!m_isLocal)
        m_options.home.clear();
    (void)openDirectory(m_options.home);
}

void FileController::toggleShowHidden()
{
    // Changed before the refresh, because openDirectoryPath reads the flag as it starts.
    m_options.showHidden = !m_options.showHidden;
    (void)refresh();
}

void FileController::changeSortStyle(SortBy sortBy, bool ascending)
{
    // Compared before the overwrite; a change of direction alone emits only directoryChanged.
    const bool keyChanged = sortBy != m_sortBy;
    m_sortBy = sortBy;
    m_sortAscending = ascending;
    m_directory.changeSortStyle(sortBy, ascending);
    Q_EMIT directoryChanged();
    if (keyChanged)
        Q_EMIT sortByChanged(sortBy);
}

void FileController::initDirAndHome(const FileDirectory &listing, bool isHomeAnswer)
{
    if (listing.id > 0) {
        // The source folder of a transfer job; the pane does not change.
        const int job = m_services.jobs.getJob(listing.id);
        if (job < 0)
            return;
        qint64 totalSize = 0;
        for (const Entry &entry : listing.entries)
            totalSize += entry.size;
        qCDebug(lcFiles).noquote() << "update receive details:" << listing.path;
        m_services.jobs.updateReceiveDetails(job, totalSize, int(listing.entries.size()));
        return;
    }
    if (!m_options.home.isEmpty() || !isHomeAnswer)
        return;
    m_options.home = listing.path;
    qCDebug(lcFiles).noquote() << "init remote home:" << listing.path;
    // Any earlier open brings its own listing, so the home is shown from here only in a pane that
    // never started one.
    if (m_openGeneration != 0)
        return;
    FileDirectory shown = listing;
    shown.format(m_options.isWindows);
    shown.changeSortStyle(m_sortBy, m_sortAscending);
    setDirectory(std::move(shown));
}
