/// The job table of a file-transfer session: one row per transfer or deletion the core carries
/// out, kept up to date by the core's job events. Owned by the FileModel; GUI thread. So far it
/// keeps the rows the panes look up; the job events are logged until the transfers are built.
#pragma once

#include <optional>

#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

/// One row of the job table.
struct JobProgress {
    int id = 0;
    /// The source path (for a deletion, the deleted entry).
    QString path;
    /// For a transfer: the source is on the peer.
    bool isRemote = false;
    qint64 totalSize = 0;
    int numEntries = 0;
};

class JobController : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    const QList<JobProgress> &jobTable() const { return m_jobTable; }
    /// The index of the row with that id, or -1.
    int getJob(int id) const;
    /// What the source folder of a received job holds.
    void updateReceiveDetails(int index, qint64 totalSize, int numEntries);

    // The core's job events.
    void tryUpdateJobProgress(const QJsonObject &event);
    void loadLastJob(const QJsonObject &event);
    void updateFolderFiles(const QJsonObject &event);
    void jobError(const QJsonObject &event);
    /// True asks for both panes to be read again.
    QFuture<std::optional<bool>> jobDone(const QJsonObject &event);

Q_SIGNALS:
    void jobTableChanged();

private:
    QList<JobProgress> m_jobTable;
};
