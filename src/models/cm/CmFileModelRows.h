/// The rows of the incoming-side file log: what one client did to this machine's files, one row
/// per transfer job, removal, created folder or rename, in arrival order. `CmFileRows` holds the
/// rows of one connection and tells its observers of every row inserted, changed or removed, one
/// by one. Rows are found by job id and removal rows by path through indexes, so a record costs
/// a few lookups however long the log grows. GUI thread.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include "models/files/JobState.h"

class ModelContext;

enum class CmFileAction { none, localToRemote, remoteToLocal, remove, createDir, rename };

/// One row of the log.
struct CmFileLogRow {
    JobState state = JobState::none;
    /// The job id the core reported (0 for renames).
    int id = 0;
    /// Bytes per second over the last speed sample.
    double speed = 0;
    /// Bytes done, never above the total.
    qint64 finishedSize = 0;
    qint64 totalSize = 0;
    CmFileAction action = CmFileAction::none;
    /// The transfer's source, the removed or created path, or "<old path> -> <new name>".
    QString fileName;
    /// "skipped" or an error message.
    QString err;
    /// The transferred byte count at the previous speed sample.
    qint64 lastTransferred = 0;

    bool isTransfer() const
    {
        return action == CmFileAction::localToRemote || action == CmFileAction::remoteToLocal;
    }
    /// The row's status text, translated: "Skipped" for a skipped finished row, else its
    /// state's text.
    QString display(ModelContext &context) const;
};

/// Whether `path` lies below the folder `folder`: it starts with it, is longer, and the rest
/// begins with "/" or "\".
bool cmPathIsBelow(const QString &path, const QString &folder);

class CmFileRows : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    int size() const { return m_liveCount; }
    const CmFileLogRow &at(int index) const;
    /// The rows in order (a copy, for tests and small lists).
    QList<CmFileLogRow> rows() const;
    /// The index of the first row with that job id, or -1.
    int indexOfJob(int id) const;

    /// Appends a row; returns its index.
    int append(CmFileLogRow row);
    /// Replaces the row at `index` (which must exist) and reports the change.
    void replace(int index, CmFileLogRow row);
    /// Drops every removal row whose path lies below `folder`; returns how many were dropped.
    int foldRemovalsBelow(const QString &folder);

Q_SIGNALS:
    void rowAboutToBeInserted(int index);
    void rowInserted(int index);
    void rowChanged(int index);
    void rowAboutToBeRemoved(int index);
    void rowRemoved(int index);

private:
    // Rows live in slots that never move; a dropped row leaves a dead slot. A Fenwick tree over
    // the live flags turns a slot into its row index and back in O(log n).
    int slotOf(int index) const;
    int indexOfSlot(int slot) const;
    void addToTree(int slot, int delta);
    int liveUpTo(int slot) const;
    void dropSlot(int slot);

    std::vector<CmFileLogRow> m_slots;
    std::vector<std::uint8_t> m_live;
    std::vector<int> m_tree; // 1-based Fenwick tree over m_live
    int m_liveCount = 0;
    /// Live slots per job id, ascending.
    QHash<int, std::vector<int>> m_slotsById;
    /// Live removal rows by path.
    std::multimap<QString, int> m_removalSlots;
};
