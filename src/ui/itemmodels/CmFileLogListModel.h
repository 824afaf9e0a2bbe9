/// The list model the connection-manager window's file-log side page draws: the shown rows of
/// the incoming-side file log (those of the selected client), one list row per log row. Rows are
/// inserted, changed and removed one by one as the log changes; only switching to another
/// client resets the list. GUI thread.
#pragma once

#include <QAbstractListModel>
#include <QMetaObject>
#include <QPointer>

class CmFileModel;
class CmFileRows;
class ModelContext;

class CmFileLogListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        /// QString: the shown path (also Qt::DisplayRole).
        FileNameRole = Qt::UserRole + 1,
        /// int: the row's CmFileAction.
        ActionRole,
        /// int: the row's JobState.
        StateRole,
        /// QString: the status text, translated ("Skipped", "Finished", "Error", …).
        StatusTextRole,
        /// qint64: bytes of the whole transfer (0 for other rows).
        TotalSizeRole,
        /// qint64: bytes done, never above the total.
        FinishedSizeRole,
        /// double: bytes per second at the last speed sample.
        SpeedRole,
        /// double: finished / total, from 0 to 1 (0 without a total).
        ProgressRole,
        /// bool: the row's state is in progress.
        InProgressRole,
        /// QString: "skipped" or the error message, else empty.
        ErrorRole,
    };
    Q_ENUM(Role)

    CmFileLogListModel(ModelContext &context, CmFileModel &log, QObject *parent = nullptr);
    ~CmFileLogListModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void follow(CmFileRows *rows);

    ModelContext &m_context;
    CmFileModel &m_log;
    QPointer<CmFileRows> m_rows;
    QList<QMetaObject::Connection> m_rowConnections;
};
