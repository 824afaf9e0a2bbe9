// The job table's handlers of the core's job events: "job_progress", "job_done", "job_error",
// "load_last_job" and "update_folder_files". Malformed events are logged and change nothing
// they cannot read; an event for an unknown job only releases it from its conflict batch.

#include <QJsonDocument>

#include "JobController.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "models/files/DownloadPaths.h"
#include "models/files/FileCoreCalls.h"
#include "models/files/FilesLogging.h"
#include "models/files/JobEventFields.h"
#include "models/files/JobResultListener.h"
#include "models/services/SessionDialogs.h"

using namespace Qt::StringLiterals;

namespace {

constexpr auto kOneWayTip = "one-way-file-transfer-tip"_L1;

/// The saved job of "load_last_job", with the kinds its keys must have.
struct SavedJob {
    QString remote;
    QString to;
    bool showHidden = false;
    int fileNum = 0;
    bool isRemote = false;
    bool autoStart = false;
    std::optional<int> id;
};

std::optional<SavedJob> savedJobOf(const QJsonObject &event)
{
    const QJsonObject value
        = QJsonDocument::fromJson(jobevent::text(event, "value"_L1).value_or(QString()).toUtf8())
              .object();
    const QJsonValue remote = value.value("remote"_L1), to = value.value("to"_L1),
                     hidden = value.value("show_hidden"_L1), fileNum = value.value("file_num"_L1),
                     isRemote = value.value("is_remote"_L1), id = value.value("id"_L1);
    const bool integral = fileNum.isDouble() && fileNum.toDouble() == double(fileNum.toInt());
    if (!remote.isString() || !to.isString() || !hidden.isBool() || !integral || !isRemote.isBool())
        return std::nullopt;
    SavedJob job {remote.toString(), to.toString(), hidden.toBool(), fileNum.toInt(),
        isRemote.toBool(), value.value("auto_start"_L1) == QJsonValue(true), std::nullopt};
    if (id.isDouble() && id.toDouble() == double(id.toInt()))
        job.id = id.toInt();
    return job;
}

} // namespace

void JobController::tryUpdateJobProgress(const QJsonObject &event)
{
    const std::optional<int> id = jobevent::id(event);
    const int row = id ? getJob(*id) : -1;
    if (row < 0)
        return;
    const std::optional<qint64> fileNum = jobevent::integer(event, "file_num"_L1);
    const std::optional<double> speed = jobevent::real(event, "speed"_L1);
    const std::optional<qint64> finished = jobevent::integer(event, "finished_size"_L1);
    if (!fileNum || !speed || !finished) {
        qCDebug(lcFiles).noquote()
            << "Failed to tryUpdateJobProgress, evt:" << jobevent::compact(event);
        return;
    }
    JobProgress &job = m_jobTable[row];
    job.fileNum = int(*fileNum);
    job.speed = *speed;
    job.finishedSize = *finished;
    job.hasProgress = true;
    changed(row);
}

QFuture<std::optional<bool>> JobController::jobDone(const QJsonObject &event)
{
    const bool answeredWait = m_resultListener->complete(event);
    const int id = jobevent::id(event).value_or(-1);
    const int row = getJob(id);
    if (row < 0) {
        unregisterTransferConflictJob(id);
        return async::ready(std::optional<bool>(true));
    }
    JobProgress &job = m_jobTable[row];
    // A late "job_done" never hides the error a transfer ended with, in either direction.
    if (job.type == JobType::transfer && job.state == JobState::error)
        return async::ready(std::optional<bool>(true));
    job.hasProgress = true;
    switch (job.type) {
    case JobType::deleteFile:
        job.state = JobState::done;
        break;
    case JobType::deleteDir: {
        const QJsonValue value = event.value("file_num"_L1);
        const std::optional<qint64> n
            = value.isString() ? jobevent::integer(event, "file_num"_L1) : std::optional<qint64>(0);
        if (!n)
            break;
        if (*n < job.fileNum)
            return async::ready(std::optional<bool>(true));
        job.fileNum = int(*n);
        if (*n >= job.numEntries - 1)
            job.state = JobState::done;
        break;
    }
    case JobType::transfer:
        if (!event.value("file_num"_L1).isString()) {
            job.fileNum = 0;
            job.speed = 0;
        } else {
            job.fileNum = int(jobevent::integer(event, "file_num"_L1).value_or(job.fileNum));
            job.speed = jobevent::real(event, "speed"_L1).value_or(0);
        }
        job.state = JobState::done;
        break;
    }
    changed(row);
    releaseIfEnded(job);
    if (job.type == JobType::deleteDir)
        return async::ready(std::optional<bool>(job.state == JobState::done));
    if (job.type == JobType::deleteFile)
        return async::ready(std::optional<bool>(!answeredWait));
    return async::ready(std::optional<bool>(true));
}

void JobController::jobError(const QJsonObject &event)
{
    const QString err = jobevent::text(event, "err"_L1).value_or(u"null"_s);
    const std::optional<int> id = jobevent::id(event);
    if (!id) {
        qCDebug(lcFiles).noquote()
            << "Ignore job error with invalid id:" << jobevent::compact(event);
        return;
    }
    const int row = getJob(*id);
    if (row < 0) {
        unregisterTransferConflictJob(*id);
    } else {
        JobProgress &job = m_jobTable[row];
        // Cancelled by the user: whatever the core reports later changes nothing.
        if (job.state == JobState::done && job.isCancelled())
            return;
        job.state = JobState::error;
        job.err = err;
        job.hasProgress = true;
        const std::optional<qint64> fileNum = jobevent::integer(event, "file_num"_L1);
        switch (job.type) {
        case JobType::transfer:
            if (fileNum)
                job.fileNum = int(*fileNum);
            if (job.isSkipped()) {
                job.state = JobState::done;
                job.finishedSize = job.totalSize;
            }
            break;
        case JobType::deleteDir:
            m_resultListener->complete(event);
            if (fileNum)
                job.fileNum = int(*fileNum);
            break;
        case JobType::deleteFile:
            m_resultListener->complete(event);
            break;
        }
        changed(row);
        releaseIfEnded(job);
    }
    if (err == kOneWayTip)
        showOneWayTip();
    qCDebug(lcFiles).noquote() << "jobError" << jobevent::compact(event);
}

void JobController::showOneWayTip()
{
    const qint64 now = m_services.clock.msecsSinceEpoch();
    SessionDialogs *dialogs = dialogManager();
    if (now - m_lastOneWayTipTime <= kOneWayTipIntervalMs || !dialogs)
        return;
    QString session;
    try {
        session = sessionId().toString(QUuid::WithoutBraces);
    } catch (const std::exception &) {
        return; // the session is gone with its dialogs
    }
    m_lastOneWayTipTime = now;
    MsgBoxRequest tip;
    tip.sessionId = session;
    tip.type = u"custom-nocancel"_s;
    tip.title = u"Error"_s;
    tip.text = kOneWayTip;
    dialogs->msgBox(tip);
}

QFuture<void> JobController::loadLastJob(const QJsonObject &event)
{
    qCDebug(lcFiles).noquote() << "load last job:" << jobevent::compact(event);
    std::optional<SavedJob> saved = savedJobOf(event);
    if (!saved) {
        qCWarning(lcFiles) << "A saved job that does not decode; ignored";
        return async::done();
    }
    // The target on this machine is checked as a download's would be before the core gets it.
    if (saved->isRemote && !DownloadPaths::isSafeTarget(saved->to, false)) {
        qCWarning(lcFiles).noquote()
            << "A saved download to an unsafe path; ignored:" << saved->to.left(200);
        return async::done();
    }
    int id = saved->autoStart && saved->id ? *saved->id : -1;
    if (id < 0) {
        id = nextJobId();
        saved->autoStart = false;
    }
    if (!saved->autoStart) {
        JobProgress job;
        job.type = JobType::transfer;
        job.path = saved->isRemote ? saved->remote : saved->to;
        job.id = id;
        job.isRemote = saved->isRemote;
        job.fileNum = saved->fileNum;
        job.state = JobState::paused;
        appendJob(std::move(job));
    }
    registerTransferConflictBatch({id});
    TransferCall call {id, saved->isRemote ? saved->remote : saved->to,
        saved->isRemote ? saved->to : saved->remote, saved->fileNum, saved->showHidden,
        saved->isRemote, false};
    const bool autoStart = saved->autoStart;
    const bool isRemote = saved->isRemote;
    QFuture<void> added = withSession(m_services.sessionId,
        [this, call](const QUuid &session) { return m_services.calls.addJob(session, call); });
    if (!autoStart)
        return added;
    return async::then(added, this, [this, id, isRemote] {
        return withSession(m_services.sessionId, [this, id, isRemote](const QUuid &session) {
            return m_services.calls.resumeJob(session, id, isRemote);
        });
    });
}

void JobController::updateFolderFiles(const QJsonObject &event)
{
    const QJsonObject info
        = QJsonDocument::fromJson(jobevent::text(event, "info"_L1).value_or(QString()).toUtf8())
              .object();
    const std::optional<int> id = jobevent::id(info);
    const QJsonValue numEntries = info.value("num_entries"_L1), total = info.value("total_size"_L1);
    if (!id || !numEntries.isDouble() || !total.isDouble()) {
        qCWarning(lcFiles).noquote() << "update folder files without its counts; ignored";
        return;
    }
    if (const int row = getJob(*id); row >= 0) {
        m_jobTable[row].numEntries = numEntries.toInt();
        m_jobTable[row].totalSize = qint64(total.toDouble());
        changed(row);
    }
    qCDebug(lcFiles).noquote() << "update folder files:" << jobevent::compact(info);
}
