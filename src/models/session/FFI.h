/// The session object: one per connection, plus one global per window. Owns every per-session
/// model, starts the session in the core, follows its event stream (one listener per session)
/// and closes it again. Lives on its window's thread.
#pragma once

#include <QObject>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

class AbModel;
class CursorModel;
class EventToUI;
class FfiModel;
class GroupModel;
class ImageModel;
class ModelContext;
class PeerTabModel;
class ServerModel;
class ShortcutModel;
class UserModel;
struct SessionStart;
template <class T>
class CoreStream;

class FFI : public QObject
{
    Q_OBJECT

public:
    /// Draws a random session id unless one is handed over (a tab moved from another window).
    explicit FFI(ModelContext &context, std::optional<QUuid> sessionId = std::nullopt,
                 QObject *parent = nullptr);
    ~FFI() override;

    ModelContext &context() { return m_context; }
    const QUuid &sessionId() const { return m_sessionId; }
    /// The peer id; empty until the session starts.
    const QString &id() const { return m_id; }
    void setId(const QString &peerId) { m_id = peerId; }

    FfiModel &ffiModel() { return *m_ffiModel; }
    ImageModel &imageModel() { return *m_imageModel; }
    CursorModel &cursorModel() { return *m_cursorModel; }
    ShortcutModel &shortcutModel() { return *m_shortcutModel; }
    ServerModel &serverModel() { return *m_serverModel; }
    AbModel &abModel() { return *m_abModel; }
    GroupModel &groupModel() { return *m_groupModel; }
    UserModel &userModel() { return *m_userModel; }
    PeerTabModel &peerTabModel() { return *m_peerTabModel; }

    /// Adds the session in the core (or re-attaches a moved one) and opens its event stream.
    void start(const SessionStart &start);
    /// Stops following the session; with `closeSession` the core closes it too.
    void close(bool closeSession = true);
    bool isStarted() const { return m_stream != nullptr; }
    /// Closed by the user or by the core; nothing is registered for the session any more.
    bool isClosed() const { return m_closed; }

Q_SIGNALS:
    /// The core ended the session's stream (the peer closed, or the stream failed).
    void streamEnded();

private:
    void onStreamItem(const EventToUI &item);
    void onEventText(const QString &text);

    ModelContext &m_context;
    QUuid m_sessionId;
    QString m_id;
    FfiModel *m_ffiModel;
    ImageModel *m_imageModel;
    CursorModel *m_cursorModel;
    ServerModel *m_serverModel;
    AbModel *m_abModel;
    GroupModel *m_groupModel;
    UserModel *m_userModel;
    PeerTabModel *m_peerTabModel;
    ShortcutModel *m_shortcutModel;
    bool m_closed = false;
    std::unique_ptr<CoreStream<EventToUI>> m_stream;
};
