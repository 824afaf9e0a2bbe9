/// The session object: one per connection to a peer, plus one global per window. It names the
/// session to the core by its session id, owns every per-session model, adds and starts the
/// session in the core, handles the items of its event stream strictly in order (JSON events,
/// frame notices, texture notices, cursor images) and closes the session again. Lives on its
/// window's thread; its models refer back to it without keeping it alive.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QFuture>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QVariant>

#include "models/session/ConnType.h"
#include "models/session/SessionStart.h"

class CmFileLog;
class ElevationModel;
class CursorModel;
class CanvasModel;
class EventToUI;
class FfiModel;
class ImageModel;
class InputModel;
class ModelContext;
class MouseInput;
class QuorvaneSessionOps;
class QualityMonitorModel;
class RecordingModel;
class ShortcutModel;
class SessionChat;
class SessionDialogs;
class SessionEventQueue;
class SessionFiles;
class SessionTerminal;
class TextureModel;
template <class T> class CoreStream;

class FFI : public QObject
{
    Q_OBJECT

public:
    /// Draws a random (version 4) session id unless one is handed over (a tab moved from
    /// another window, which keeps naming the same core session).
    explicit FFI(ModelContext &context, std::optional<QUuid> sessionId = std::nullopt,
        QObject *parent = nullptr);
    ~FFI() override;

    ModelContext &context() { return m_context; }
    /// The core's session calls: the one way a session's models reach them.
    QuorvaneSessionOps &sessionOps();
    /// The peer id; set as the last step of start, empty again after close.
    const QString &id() const { return m_id; }
    ConnType connType() const { return m_connType; }
    /// Set by close and by the core's "close"; later stream items are ignored.
    bool isClosed() const { return m_closed; }
    /// The session's dialog layer, made on first use.
    SessionDialogs &dialogManager();
    const QUuid &sessionId() const { return m_sessionId; }
    /// The session id as dialog tags and other windows know it (no braces).
    QString sessionIdText() const;

    ImageModel &imageModel() { return *m_imageModel; }
    FfiModel &ffiModel() { return *m_ffiModel; }
    CursorModel &cursorModel() { return *m_cursorModel; }
    CanvasModel &canvasModel() { return *m_canvasModel; }
    TextureModel &textureModel() { return *m_textureModel; }
    InputModel &inputModel() { return *m_inputModel; }
    QualityMonitorModel &qualityMonitorModel() { return *m_qualityMonitorModel; }
    RecordingModel &recordingModel() { return *m_recordingModel; }
    ElevationModel &elevationModel() { return *m_elevationModel; }
    /// The mouse and wheel side of the session's input.
    MouseInput &mouseInput() { return *m_mouseInput; }
    ShortcutModel &shortcutModel() { return *m_shortcutModel; }

    /// The neighbouring models the session's events reach, once they attach (null until then:
    /// their events are logged and dropped).
    SessionChat *chatModel() const;
    void setChatModel(SessionChat *chat);
    SessionFiles *fileModel() const;
    void setFileModel(SessionFiles *files);
    CmFileLog *cmFileModel() const;
    void setCmFileModel(CmFileLog *log);

    /// Adds the session in the core in one of three ways (a new connection; a monitor of a
    /// connection opened in another window; a tab moved from another window, which adds
    /// nothing) and opens its event stream. Returns at once; the core reports through the
    /// stream.
    void start(const SessionStart &start);
    bool isStarted() const { return m_stream != nullptr; }
    /// Stops following the session and empties its models; with `closeSession` the core
    /// closes the session too (a tab moving to another window leaves it open). Finishes when
    /// the core has closed it.
    QFuture<void> close(bool closeSession = true);

    /// Hands a login to the core without waiting for it.
    void login(const QString &osUsername, const QString &osPassword, const QUuid &sessionId,
        const QString &password, bool remember);
    /// Hands a second-factor code to the core without waiting for it.
    void send2FA(const QUuid &sessionId, const QString &code, bool trustThisDevice);
    /// Hands the peer's user session the user chose to the core without waiting for it.
    void sendSelectedSessionId(const QString &sid);
    /// A platform method call; on this platform nothing is called and the answer is false.
    QFuture<bool> invokeMethod(const QString &method, const QVariant &arguments = {});

    /// The terminals of this session's connection, by terminal id.
    void registerTerminalModel(int terminalId, SessionTerminal *model);
    void unregisterTerminalModel(int terminalId);
    /// Hands a "terminal_response" to its terminal; dropped when none is registered.
    void routeTerminalResponse(const QJsonObject &event);
    QList<SessionTerminal *> terminalModels() const;
    /// The terminal registered under that id; null when none.
    SessionTerminal *terminalModel(int terminalId) const;

    /// Handles the session's events one after another (the stream's and the app-wide ones
    /// that reach this session).
    SessionEventQueue &eventQueue() { return *m_eventQueue; }

    /// The first-frame work, run on every frame and accepted texture notice; only the first
    /// after a (re)connect does anything.
    QFuture<void> onEvent2UIRgba();
    /// Reopens the display the model keeps for after a reconnect, if it is still valid.
    void applyPendingMonitorRestore();

Q_SIGNALS:
    /// The core ended the session's stream (the peer closed, or the stream failed).
    void streamEnded();

private:
    /// The kind of connection and the three ways a start adds the session; false when the
    /// session cannot be added (logged) and no stream may be opened.
    bool addSession(const SessionStart &start);
    void onStreamItem(const EventToUI &item);
    QFuture<void> handleStreamItem(const EventToUI &item);
    QFuture<void> handleEventText(const QString &text);
    QFuture<void> handleFrameNotice(int display);
    QFuture<void> handleTextureNotice(int display, bool gpuTexture);
    /// Asks the window the tab came from for what it knew and replays it.
    QFuture<void> requestCachedData();
    QFuture<void> replayCachedData(const QJsonValue &answer);

    ModelContext &m_context;
    QString m_id;
    ConnType m_connType = ConnType::defaultConn;
    bool m_closed = false;
    std::unique_ptr<SessionDialogs> m_dialogManager;
    const QUuid m_sessionId;
    ImageModel *m_imageModel = nullptr;
    FfiModel *m_ffiModel = nullptr;
    CursorModel *m_cursorModel = nullptr;
    CanvasModel *m_canvasModel = nullptr;
    TextureModel *m_textureModel = nullptr;
    MouseInput *m_mouseInput = nullptr;
    QPointer<SessionChat> m_chatModel;
    QPointer<SessionFiles> m_fileModel;
    QPointer<CmFileLog> m_cmFileModel;
    InputModel *m_inputModel = nullptr;
    QualityMonitorModel *m_qualityMonitorModel = nullptr;
    RecordingModel *m_recordingModel = nullptr;
    ElevationModel *m_elevationModel = nullptr;
    ShortcutModel *m_shortcutModel = nullptr;
    QMap<int, QPointer<SessionTerminal>> m_terminalModels;

    SessionEventQueue *m_eventQueue = nullptr;
    std::unique_ptr<CoreStream<EventToUI>> m_stream;
    SessionStart m_start;
    std::function<QFuture<void>(const QJsonObject &)> m_eventListener;
    bool m_gpuTextureAvailable = false;
    bool m_cachedDataRequested = false;
};
