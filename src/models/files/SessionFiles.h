/// The file-transfer side of a session as its events reach it: the session's file model and its
/// job controller attach under this face, and the dispatcher hands them the file and job events
/// (each handler gets the decoded event as the dispatcher got it). GUI thread.
#pragma once

#include <optional>

#include <QFuture>
#include <QJsonObject>
#include <QObject>

class SessionFiles : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The file model.
    /// Peer information arrived on a file-transfer connection.
    virtual void onReady() = 0;
    virtual void receiveFileDir(const QJsonObject &event) = 0;
    virtual void receiveEmptyDirs(const QJsonObject &event) = 0;
    virtual void handleJobError(const QJsonObject &event) = 0;
    virtual void postOverrideFileConfirm(const QJsonObject &event) = 0;
    /// Reloads both panes.
    virtual void refreshAll() = 0;

    // Its job controller.
    virtual void tryUpdateJobProgress(const QJsonObject &event) = 0;
    virtual void loadLastJob(const QJsonObject &event) = 0;
    virtual void updateFolderFiles(const QJsonObject &event) = 0;
    /// True asks for both panes to be reloaded.
    virtual QFuture<std::optional<bool>> jobDone(const QJsonObject &event) = 0;
};
