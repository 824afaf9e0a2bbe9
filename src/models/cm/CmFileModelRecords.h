/// The records inside a "cm_file_transfer_log" event, read strictly from their JSON: a key that
/// is present must have the named type, and sizes must be whole numbers from 0 to 2^53; a
/// missing key takes its default. A record that fails is reported with the reason and dropped.
#pragma once

#include <optional>
#include <variant>
#include <vector>

#include <QJsonValue>
#include <QString>

/// One transfer job.
struct TransferJobSerdeData {
    int connId = 0;
    /// Read from the text of any JSON value; 0 when that is no integer.
    int id = 0;
    QString dataSource;
    bool isRemote = false;
    qint64 totalSize = 0;
    qint64 finishedSize = 0;
    qint64 transferred = 0;
    bool done = false;
    bool cancel = false;
    QString error;
};

/// A removal or a created folder.
struct FileActionLog {
    int id = 0;
    int connId = 0;
    QString path;
    /// The removed path was a folder.
    bool dir = false;
};

/// A rename.
struct FileRenamenLog {
    int connId = 0;
    QString path;
    QString newName;
};

/// A record that was read, or why it was not.
template <typename Record> using CmRecordOr = std::variant<Record, QString>;

/// The JSON text of a "transfer" value: one job or a list of them, each read on its own (a list
/// element that fails does not stop the others). Empty with `error` set when the text is no
/// JSON object or list.
std::vector<CmRecordOr<TransferJobSerdeData>> readTransferJobs(const QString &text, QString *error);
CmRecordOr<TransferJobSerdeData> readTransferJob(const QJsonValue &value);
CmRecordOr<FileActionLog> readFileActionLog(const QString &text);
CmRecordOr<FileRenamenLog> readFileRenameLog(const QString &text);
