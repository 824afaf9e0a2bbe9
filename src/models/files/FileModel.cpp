/*
 * Builds the parts of a session's file transfer and routes the core's events to them. A folder
 * listing is decoded once, offered to the read waiting in the fetcher and, if it is the peer's,
 * handed to the remote pane. Progress, folder, completion and overwrite events first restart the
 * time-outs of their job's reads, then go to the job controller or the question queue. Starting,
 * closing and refreshing run their steps one after another.
 */
#include "FileModel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>

#include "binding/CoreErrors.h"
#include "common/Async.h"
#include "models/files/FileController.h"
#include "models/files/FileCoreCalls.h"
#include "models/files/FileDialogEventLoop.h"
#include "models/files/FileFetcher.h"
#include "models/files/FilesLogging.h"
#include "models/files/JobController.h"
#include "models/files/JobEventFields.h"
#include "models/files/JobID.h"
#include "models/services/SessionDialogs.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/window/CoreQueries.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

std::optional<QString> fileEventText(const QJsonObject &event, QLatin1StringView key)
{
    return jobevent::text(event, key);
}

/// "true" or "false"; none for anything else.
std::optional<bool> isLocalOf(const QJsonObject &event)
{
    const std::optional<QString> text = fileEventText(event, "is_local"_L1);
    if (text == "true"_L1)
        return true;
    if (text == "false"_L1)
        return false;
    return std::nullopt;
}

bool thisMachineUsesWindowsPaths()
{
    // Qt reports "winnt" as the kernel type on Windows; "linux" or "darwin" give false.
    return QSysInfo::kernelType() == "winnt"_L1;
}

} // namespace

FileModel::FileModel(FFI &ffi)
    : FileModel(ffi, FileCoreCalls::overBinding(ffi.context().platformFFI()))
{
}

FileModel::FileModel(FFI &ffi, std::unique_ptr<FileCoreCalls> calls)
    : SessionFiles(&ffi)
    , m_ffi(&ffi)
    , m_calls(std::move(calls))
{
    // The handle is tested at each call, not once here, because the session can go away while the
    // panes and reads still hold this function.
    auto sessionId = [ffi = m_ffi]() -> QUuid {
        if (!ffi)
            throw FileReadError(u"the session is gone"_s);
        return ffi->sessionId();
    };
    Clock &clock = ffi.context().clock();
    // The fetcher and the job controller come first, since the services below hold references to
    // both.
    m_fileFetcher = new FileFetcher(clock, *m_calls, sessionId, this);
    m_jobController = new JobController(
        {*m_calls, clock, JobID::of(ffi.context()), sessionId,
            [ffi = m_ffi]() -> SessionDialogs * { return ffi ? &ffi->dialogManager() : nullptr; }},
        this);
    const FilePaneServices services {
        *m_fileFetcher, *m_jobController, *m_calls, clock, sessionId, [ffi = m_ffi] {
            // Evaluated at each call, as the peer's version may not be known yet. Version 1.3.3
            // itself passes; without a session the result is false.
            return ffi
                && versionCmp(
                       ffi->context().platformFFI(), ffi->ffiModel().peerInfo().version, u"1.3.3"_s)
                >= 0;
        }};
    // Each pane looks up the other's folder through a function. m_remoteController is not set yet
    // at this point, so the function must not be called before both panes are built.
    m_localController = new FileController(
        true, services, thisMachineUsesWindowsPaths,
        [this] { return m_remoteController->directoryData(); }, this);
    m_remoteController = new FileController(
        false, services,
        [ffi = m_ffi] { return ffi && ffi->ffiModel().peerInfo().platform == "Windows"_L1; },
        [this] { return m_localController->directoryData(); }, this);
    m_evtLoop = new FileDialogEventLoop(clock, this);
}

FileModel::~FileModel() = default;

QFuture<void> FileModel::ready()
{
    // Ends the reads of the previous connection before the panes start, so that a new read cannot
    // join one whose answer will not come.
    m_fileFetcher->beginRemoteSession();
    m_evtLoop->onReady();
    return async::inSequence(this,
        {
            [this] { return m_localController->onReady(); },
            [this] { return m_remoteController->onReady(); },
        });
}

void FileModel::onReady()
{
    async::onFinished(ready(), this, [](const QFuture<void> &started) {
        if (const std::exception_ptr error = async::errorOf(started))
            qCWarning(lcFiles).noquote() << "The panes did not start:" << coreErrorText(error);
    });
}

QFuture<void> FileModel::close()
{
    return async::inSequence(this,
        {
            [this] { return m_evtLoop->close(); },
            [this] {
                // The session may be gone when this step's turn comes; the panes are closed all
                // the same.
                if (m_ffi)
                    m_ffi->dialogManager().dismissAll();
                return async::done();
            },
            [this] { return m_localController->close(); },
            [this] { return m_remoteController->close(); },
        });
}

QFuture<void> FileModel::refreshBoth()
{
    return async::inSequence(this,
        {
            [this] { return async::discardValue(m_localController->refresh(), this); },
            [this] { return async::discardValue(m_remoteController->refresh(), this); },
        });
}

void FileModel::refreshAll()
{
    // A storm of finished jobs reads each pane once more after the read under way, not once
    // per job: the last listing is the one shown either way.
    if (m_refreshing) {
        // Any number of calls during a refresh set the same flag: five finished jobs cause one
        // further round, not five.
        m_refreshAgain = true;
        return;
    }
    m_refreshing = true;
    async::onFinished(refreshBoth(), this, [this](const QFuture<void> &) {
        // Cleared after a failed refresh as well, or later calls would only set the flag and
        // nothing would be read again. It must also come before the call below, which would
        // otherwise return early.
        m_refreshing = false;
        if (std::exchange(m_refreshAgain, false))
            refreshAll();
    });
}

void FileModel::receiveFileDir(const QJsonObject &event)
{
    const std::optional<QString> value = fileEventText(event, "value"_L1);
    const std::optional<bool> isLocal = isLocalOf(event);
    if (!value || !isLocal) {
        qCWarning(lcFiles) << "A file_dir event without a listing or its side; ignored";
        return;
    }
    FileDirectory listing;
    try {
        // Decoded once: the pane, the waiting read and the job table share it.
        ++m_decodes;
        listing = FileDirectory::fromJsonText(*value);
    } catch (const std::exception &error) {
        // Nothing is passed on, so a read waiting for this listing stays pending until its
        // time-out.
        qCWarning(lcFiles).noquote()
            << (*isLocal ? "tryCompleteJob err:" : "initDirAndHome err=") << error.what();
        return;
    }
    // The fetcher goes first because its result tells the pane whether this listing answers the
    // request for the home folder.
    const FileFetcher::Completed completed = m_fileFetcher->tryCompleteTask(listing, *isLocal);
    if (!*isLocal) {
        m_remoteController->initDirAndHome(listing, completed == FileFetcher::Completed::homeRead);
    }
    if (completed == FileFetcher::Completed::nothing && listing.id <= 0)
        qCDebug(lcFiles).noquote() << "A listing nobody asked for:" << listing.path;
}

void FileModel::receiveEmptyDirs(const QJsonObject &event)
{
    const std::optional<QString> value = fileEventText(event, "value"_L1);
    // The side must be present, but its value is not used: the fetcher registers only peer
    // searches.
    if (!value || !fileEventText(event, "is_local"_L1)) {
        qCWarning(lcFiles) << "An empty_dirs event without its answer or side; ignored";
        return;
    }
    m_fileFetcher->tryCompleteEmptyDirsTask(*value);
}

void FileModel::handleJobError(const QJsonObject &event)
{
    // Id 0 belongs to a plain peer read, any other id to a job's recursive read. Without an id no
    // read is failed, but the job controller below still gets the event.
    if (const std::optional<int> id = jobevent::id(event)) {
        const QString error = fileEventText(event, "err"_L1).value_or(u"Unknown error"_s);
        if (*id == 0)
            m_fileFetcher->tryCompleteRemoteTaskWithError(error);
        else
            m_fileFetcher->tryCompleteRecursiveTaskWithError(*id, error);
    }
    m_jobController->jobError(event);
}

void FileModel::postOverrideFileConfirm(const QJsonObject &event)
{
    noteJobActivity(event);
    const std::optional<int> id = jobevent::id(event);
    // A question can arrive after its job has left the table; it is logged and dropped, so no
    // dialog is queued for it.
    if (id && m_jobController->hasTransferConflictJob(*id)) {
        m_evtLoop->pushEvent(std::make_shared<FileDialogEvent>(*this, event));
        return;
    }
    qCDebug(lcFiles).noquote() << "Ignore stale override confirm event:"
                               << jobevent::compact(event);
}

void FileModel::tryUpdateJobProgress(const QJsonObject &event)
{
    noteJobActivity(event);
    m_jobController->tryUpdateJobProgress(event);
}

void FileModel::loadLastJob(const QJsonObject &event)
{
    (void)async::tolerant(m_jobController->loadLastJob(event), this, "load the last job");
}

void FileModel::updateFolderFiles(const QJsonObject &event)
{
    // The folder's counts come as a JSON text under "info".
    const QJsonObject info
        = QJsonDocument::fromJson(fileEventText(event, "info"_L1).value_or(QString()).toUtf8())
              .object();
    // The job id is taken from the inner object. If the text is missing or is not JSON, that
    // object is empty and no time-out is restarted, yet the job controller still receives the
    // event.
    noteJobActivity(info);
    m_jobController->updateFolderFiles(event);
}

QFuture<std::optional<bool>> FileModel::jobDone(const QJsonObject &event)
{
    noteJobActivity(event);
    return m_jobController->jobDone(event);
}

void FileModel::noteJobActivity(const QJsonObject &event)
{
    // An event without a readable id restarts nothing.
    if (const std::optional<int> id = jobevent::id(event))
        m_fileFetcher->noteJobActivity(*id);
}
