/// The queue of a file-transfer session's overwrite questions, asked one at a time. Owned by
/// the FileModel; GUI thread. So far it starts and closes; questions are logged and dropped
/// until the transfers are built.
#pragma once

#include <QFuture>
#include <QJsonObject>
#include <QObject>

class FileDialogEventLoop : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    QFuture<void> onReady();
    QFuture<void> close();
    /// An "override_file_confirm" event.
    void postEvent(const QJsonObject &event);
};
