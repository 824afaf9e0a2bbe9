/*
 * Passes the row signals of the log's shown list on as the begin and end calls a Qt view expects.
 * The model keeps no copy: row count and data are read from the followed list at the time of the
 * call. When the log shows another list, the model resets and follow() moves the connections over
 * to it.
 */
#include "ui/itemmodels/CmFileLogListModel.h"

#include "models/cm/CmFileModel.h"
#include "models/cm/CmFileModelRows.h"

CmFileLogListModel::CmFileLogListModel(ModelContext &context, CmFileModel &log, QObject *parent)
    : QAbstractListModel(parent)
    , m_context(context)
    , m_log(log)
{
    follow(log.shownRows());
    connect(&log, &CmFileModel::shownRowsChanged, this, [this] {
        // The swap happens inside the reset, since indexes into the old list mean nothing in the
        // new one.
        beginResetModel();
        follow(m_log.shownRows());
        endResetModel();
    });
}

CmFileLogListModel::~CmFileLogListModel() = default;

void CmFileLogListModel::follow(CmFileRows *rows)
{
    // The old list may live on and keep changing; if still connected, it would announce rows that
    // this model no longer shows.
    for (const QMetaObject::Connection &connection : std::as_const(m_rowConnections))
        disconnect(connection);
    m_rowConnections.clear();
    m_rows = rows;
    if (!rows)
        return;
    // The count is read live, so each begin call must come before the list changes and its end
    // call after. The list has to send both signals of a pair, one row at a time.
    m_rowConnections = {
        connect(rows, &CmFileRows::rowAboutToBeInserted, this,
            [this](int row) { beginInsertRows({}, row, row); }),
        connect(rows, &CmFileRows::rowInserted, this, [this] { endInsertRows(); }),
        connect(rows, &CmFileRows::rowChanged, this,
            [this](int row) { Q_EMIT dataChanged(index(row), index(row)); }),
        connect(rows, &CmFileRows::rowAboutToBeRemoved, this,
            [this](int row) { beginRemoveRows({}, row, row); }),
        connect(rows, &CmFileRows::rowRemoved, this, [this] { endRemoveRows(); }),
    };
}

int CmFileLogListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children. A destroyed list clears the QPointer and counts as empty.
    return parent.isValid() || !m_rows ? 0 : m_rows->size();
}

QVariant CmFileLogListModel::data(const QModelIndex &index, int role) const
{
    // Also checks the row against rowCount(), which keeps at() below within bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)
        || !m_rows)
        return {};
    const CmFileLogRow &row = m_rows->at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case FileNameRole:
        return row.fileName;
    case ActionRole:
        return int(row.action);
    case StateRole:
        return int(row.state);
    case StatusTextRole:
        return row.display(m_context);
    case TotalSizeRole:
        return row.totalSize;
    case FinishedSizeRole:
        return row.finishedSize;
    case SpeedRole:
        return row.speed;
    case ProgressRole:
        // 50 of 200 bytes gives 0.25; a row without a total gives 0 instead of dividing by zero.
        return row.totalSize > 0 ? double(row.finishedSize) / double(row.totalSize) : 0.0;
    case InProgressRole:
        return row.state == JobState::inProgress;
    case ErrorRole:
        return row.err;
    default:
        return {};
    }
}

QHash<int, QByteArray> CmFileLogListModel::roleNames() const
{
    static const std::pair<int, const char *> kCmFileLogRoleNames[] = {
        {FileNameRole, "fileName"},
        {ActionRole, "action"},
        {StateRole, "state"},
        {StatusTextRole, "statusText"},
        {TotalSizeRole, "totalSize"},
        {FinishedSizeRole, "finishedSize"},
        {SpeedRole, "speed"},
        {ProgressRole, "progress"},
        {InProgressRole, "inProgress"},
        {ErrorRole, "error"},
    };
    // Starts from the base names, so the standard roles stay reachable by name.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    for (const auto &[role, name] : kCmFileLogRoleNames)
        names.insert(role, name);
    return names;
}
