/*
 * Mirrors the controller's job table row by row, reading each job from the table on demand. The
 * number of rows is the model's own count, which moves only inside the begin and end calls, so
 * views never see a size that has not been announced.
 */
#include "JobListModel.h"

#include "models/files/JobController.h"

// Jobs already in the table were announced before anyone listened here, so the count starts at the
// table's size.
JobListModel::JobListModel(JobController &jobs, ModelContext &context, QObject *parent)
    : QAbstractListModel(parent)
    , m_jobs(&jobs)
    , m_context(context)
    , m_rows(int(jobs.jobTable().size()))
{
    // With three rows known and a fourth job added, the table already holds four, but rowCount()
    // must still say three until the insert has begun.
    connect(&jobs, &JobController::jobAdded, this, [this](int row) {
        beginInsertRows({}, row, row);
        ++m_rows;
        endInsertRows();
    });
    connect(&jobs, &JobController::jobAboutToBeRemoved, this,
        [this](int row) { beginRemoveRows({}, row, row); });
    connect(&jobs, &JobController::jobRemoved, this, [this] {
        --m_rows;
        endRemoveRows();
    });
    connect(&jobs, &JobController::jobChanged, this, [this](int row) {
        const QModelIndex changed = index(row);
        Q_EMIT dataChanged(changed, changed);
    });
    // Only the QObject part of the controller is left at this point, so the handler touches
    // nothing but the model's own count.
    connect(&jobs, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_rows = 0;
        endResetModel();
    });
}

int JobListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

QVariant JobListModel::data(const QModelIndex &index, int role) const
{
    // The controller may be gone while a view still holds an index.
    if (!m_jobs
        || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)
        || index.row() >= m_rows)
        return {};
    const JobProgress &job = m_jobs->jobTable().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return job.path;
    case JobIdRole:
        return job.id;
    case StatusRole:
        return job.getStatus(m_context);
    case PercentRole:
        return job.percentText();
    case StateRole:
        return job.display(m_context);
    case IsRemoteRole:
        return job.isRemote;
    case SpeedRole:
        return job.speed;
    default:
        return {};
    }
}

QHash<int, QByteArray> JobListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(JobIdRole, "jobId");
    names.insert(StatusRole, "status");
    names.insert(PercentRole, "percent");
    names.insert(StateRole, "state");
    names.insert(IsRemoteRole, "isRemote");
    names.insert(SpeedRole, "speed");
    return names;
}

QModelIndex JobListModel::indexOfJob(int jobId) const
{
    const int row = m_jobs ? m_jobs->getJob(jobId) : -1;
    // A job found at row 3 while only three rows are announced gives an invalid index, not one
    // past the end.
    return row >= 0 && row < m_rows ? index(row) : QModelIndex();
}
