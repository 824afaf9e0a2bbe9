/// The session object: one per connection, plus one global per window. Owns every per-session
/// model. A session object makes no connection by itself.
#pragma once

#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

class AbModel;
class FfiModel;
class GroupModel;
class ImageModel;
class PeerTabModel;
class ServerModel;
class UserModel;
class WindowContext;

class FFI : public QObject
{
    Q_OBJECT

public:
    /// Draws a random session id unless one is handed over (a tab moved from another window).
    explicit FFI(WindowContext &context, std::optional<QUuid> sessionId = std::nullopt,
                 QObject *parent = nullptr);

    const QUuid &sessionId() const { return m_sessionId; }
    /// The peer id; empty until the session connects.
    const QString &id() const { return m_id; }
    void setId(const QString &peerId) { m_id = peerId; }

    FfiModel &ffiModel() { return *m_ffiModel; }
    ImageModel &imageModel() { return *m_imageModel; }
    ServerModel &serverModel() { return *m_serverModel; }
    AbModel &abModel() { return *m_abModel; }
    GroupModel &groupModel() { return *m_groupModel; }
    UserModel &userModel() { return *m_userModel; }
    PeerTabModel &peerTabModel() { return *m_peerTabModel; }

private:
    QUuid m_sessionId;
    QString m_id;
    FfiModel *m_ffiModel;
    ImageModel *m_imageModel;
    ServerModel *m_serverModel;
    AbModel *m_abModel;
    GroupModel *m_groupModel;
    UserModel *m_userModel;
    PeerTabModel *m_peerTabModel;
};
