#include "JobController.h"

#include <QJsonDocument>

#include "common/Async.h"
#include "models/files/FilesLogging.h"

namespace {

void logUnhandledJobEvent(const char *handler, const QJsonObject &event)
{
    qCDebug(lcFiles).noquote() << "[JobController]" << handler << "(no transfers yet):"
                               << QJsonDocument(event).toJson(QJsonDocument::Compact);
}

} // namespace

int JobController::getJob(int id) const
{
    for (qsizetype i = 0; i < m_jobTable.size(); ++i) {
        if (m_jobTable[i].id == id)
            return int(i);
    }
    return -1;
}

void JobController::updateReceiveDetails(int index, qint64 totalSize, int numEntries)
{
    if (index < 0 || index >= m_jobTable.size())
        return;
    m_jobTable[index].totalSize = totalSize;
    m_jobTable[index].numEntries = numEntries;
    Q_EMIT jobTableChanged();
}

void JobController::tryUpdateJobProgress(const QJsonObject &event)
{
    logUnhandledJobEvent("job_progress", event);
}

void JobController::loadLastJob(const QJsonObject &event)
{
    logUnhandledJobEvent("load_last_job", event);
}

void JobController::updateFolderFiles(const QJsonObject &event)
{
    logUnhandledJobEvent("update_folder_files", event);
}

void JobController::jobError(const QJsonObject &event)
{
    qCDebug(lcFiles).noquote() << "jobError" << QJsonDocument(event).toJson(QJsonDocument::Compact);
}

QFuture<std::optional<bool>> JobController::jobDone(const QJsonObject &event)
{
    logUnhandledJobEvent("job_done", event);
    // A job the table does not hold: both panes are read again.
    return async::ready(std::optional<bool>(true));
}
