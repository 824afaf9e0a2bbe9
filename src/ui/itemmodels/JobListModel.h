/// The job table of a file-transfer session as an item model for the job list: one row per job,
/// inserted, changed and removed one by one as the JobController announces it, so selection and
/// scroll position survive progress. Texts are the job's own (translated name of its state,
/// status line, per cent). GUI thread.
#pragma once

#include <QAbstractListModel>
#include <QPointer>

class JobController;
class ModelContext;

class JobListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        JobIdRole = Qt::UserRole + 1,
        StatusRole,
        PercentRole,
        StateRole,
        IsRemoteRole,
        SpeedRole,
    };

    JobListModel(JobController &jobs, ModelContext &context, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// The row of a job, by its id; invalid when the table has none.
    QModelIndex indexOfJob(int jobId) const;

private:
    QPointer<JobController> m_jobs;
    ModelContext &m_context;
    /// The rows announced so far: the table has already grown when its insert arrives.
    int m_rows = 0;
};
