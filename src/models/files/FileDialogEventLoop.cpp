#include "FileDialogEventLoop.h"

#include <QJsonDocument>

#include "common/Async.h"
#include "models/files/FilesLogging.h"

QFuture<void> FileDialogEventLoop::onReady()
{
    return async::done();
}

QFuture<void> FileDialogEventLoop::close()
{
    return async::done();
}

void FileDialogEventLoop::postEvent(const QJsonObject &event)
{
    qCDebug(lcFiles).noquote() << "[FileDialogEventLoop] no overwrite question yet; dropped:"
                               << QJsonDocument(event).toJson(QJsonDocument::Compact);
}
