/*
 * Builds a session's models and takes it through start and close. Starting drops an earlier
 * stream, adds the session to the core, opens a new stream, prepares the event listener and then
 * listens, so that items reach onStreamItem with everything they need in place. Closing raises
 * m_closed first, which turns items still waiting in the queue into no-ops, then stores the view,
 * empties the models and may ask the core to close. Exceptions from these core requests end in the
 * log or, for closing, in the returned future.
 */
#include "FFI.h"

#include "QuorvaneMainOps.h"
#include "QuorvaneSessionOps.h"
#include "binding/CoreStream.h"
#include "binding/EventToUI.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/canvas/CanvasModel.h"
#include "models/chat/ChatModel.h"
#include "models/cm/CmFileLog.h"
#include "models/cursor/CursorModel.h"
#include "models/files/SessionFiles.h"
#include "models/frames/ImageModel.h"
#include "models/frames/QualityMonitorModel.h"
#include "models/frames/RecordingModel.h"
#include "models/frames/TextureModel.h"
#include "models/input/InputModel.h"
#include "models/input/MouseInput.h"
#include "models/services/SessionDialogs.h"
#include "models/services/SessionWindowServices.h"
#include "models/session/ElevationModel.h"
#include "models/session/FfiModel.h"
#include "models/session/SessionEventQueue.h"
#include "models/shortcuts/ShortcutModel.h"
#include "models/terminal/SessionTerminal.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

// Copies number by number into the integer type the core calls take, keeping order and duplicates.
QList<qint32> asCoreDisplays(const QList<int> &displays)
{
    return QList<qint32>(displays.cbegin(), displays.cend());
}

ConnType connTypeOf(const SessionStart &start)
{
    // A remote-desktop-protocol tunnel is a port forward with isRdp; rdp itself is never chosen.
    switch (start.kind) {
    case WindowType::FileTransfer:
        return ConnType::fileTransfer;
    case WindowType::ViewCamera:
        return ConnType::viewCamera;
    case WindowType::PortForward:
        return ConnType::portForward;
    case WindowType::Terminal:
        return ConnType::terminal;
    // The remaining kinds are spelled out instead of using a default label, so compiler switch
    // warnings can point at a WindowType added later.
    case WindowType::Main:
    case WindowType::RemoteDesktop:
    case WindowType::Unknown:
        break;
    }
    return ConnType::defaultConn;
}

} // namespace

FFI::FFI(ModelContext &context, std::optional<QUuid> sessionId, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_sessionId(sessionId.value_or(QUuid::createUuid()))
{
    // In this order (not the order of the fields). The session id is already set: the image and
    // session models copy it. The chat and file models attach themselves after their number.
    m_imageModel = new ImageModel(*this);
    m_ffiModel = new FfiModel(*this);
    m_cursorModel = new CursorModel(context, makeSessionCursorLinks(*this), this);
    m_canvasModel = new CanvasModel(context, *this);
    m_qualityMonitorModel = new QualityMonitorModel(*this);
    m_recordingModel = new RecordingModel(*this);
    m_inputModel = new InputModel(*this);
    m_elevationModel = new ElevationModel(this);
    new ChatModel(*this); // attaches itself
    // The incoming-side file log attaches itself.
    m_textureModel = new TextureModel(context, *this);
    m_mouseInput = new MouseInput(*this);
    // Mouse messages carry the modifiers the keyboard side holds.
    m_mouseInput->setModifierSource([keys = QPointer<InputModel>(m_inputModel)] {
        // The lambda holds a QPointer because it may run after the input model is destroyed; no
        // modifiers are then reported as held.
        return keys ? keys->heldModifiers() : HeldModifiers {};
    });
    m_shortcutModel = new ShortcutModel(*this);
    m_eventQueue = new SessionEventQueue(context.clock(), this);
}

QuorvaneSessionOps &FFI::sessionOps()
{
    return m_context.platformFFI().sessionOps();
}

// Defined here because the header only forward-declares the types held by unique_ptr, and deleting
// them needs their full definitions.
FFI::~FFI() = default;

SessionDialogs &FFI::dialogManager()
{
    if (!m_dialogManager)
        m_dialogManager = m_context.sessionWindow().createDialogManager(m_sessionId);
    return *m_dialogManager;
}

QString FFI::sessionIdText() const
{
    return m_sessionId.toString(QUuid::WithoutBraces);
}

SessionChat *FFI::chatModel() const
{
    return m_chatModel;
}

// Held through a QPointer, so chatModel() reads null again once the chat is destroyed, and a later
// call replaces the earlier chat. The file model and the file log are attached the same way.
void FFI::setChatModel(SessionChat *chat)
{
    m_chatModel = chat;
}

SessionFiles *FFI::fileModel() const
{
    return m_fileModel;
}

void FFI::setFileModel(SessionFiles *files)
{
    m_fileModel = files;
}

CmFileLog *FFI::cmFileModel() const
{
    return m_cmFileModel;
}

void FFI::setCmFileModel(CmFileLog *log)
{
    m_cmFileModel = log;
}

void FFI::start(const SessionStart &start)
{
    // Both close and the core's "close" event set this, and onStreamItem drops items while it is
    // set; clearing it lets the same object start again.
    m_closed = false;
    if (m_stream) {
        m_stream->cancel();
        m_stream.reset();
    }
    // Kept for the event loop, which reads tabWindowId and display from it to decide whether and
    // how to ask another window for cached data.
    m_start = start;
    // Must come before addSession, which derives the core's connection flags from it.
    m_connType = connTypeOf(start);
    if (m_connType == ConnType::defaultConn) {
        if (m_chatModel)
            m_chatModel->resetClientMode();
        m_cursorModel->setPeerId(start.peerId);
        m_canvasModel->setId(start.peerId);
    }
    // On failure m_stream is still null, so isStarted() answers false, and m_id keeps its earlier
    // value.
    if (!addSession(start))
        return;
    // Comes after addSession, which may just have written the current display for a monitor of an
    // existing connection.
    if (m_connType == ConnType::defaultConn || m_connType == ConnType::viewCamera)
        m_textureModel->updateCurrentDisplay(m_ffiModel->currentDisplay());
    (void)async::tolerant(m_mouseInput->updateTrackpadSpeed(), this, "[FFI] trackpad speed:");

    QuorvaneSessionOps &core = sessionOps();
    try {
        // All three are needed: window 2 with display 1 of {0, 1} starts with that display list,
        // while a moved tab without a display takes the plain start.
        if (start.tabWindowId && start.display && start.displays)
            m_stream = core.sessionStartWithDisplays(
                m_sessionId, start.peerId, asCoreDisplays(*start.displays));
        else
            m_stream = core.sessionStart(m_sessionId, start.peerId);
    } catch (const std::exception &error) {
        qCWarning(lcSession) << "[FFI] the session's stream could not open:" << error.what();
        return;
    }
    // Set before listening, because handleEventText finishes an event without handling it while
    // there is no listener.
    m_eventListener = m_ffiModel->startEventListener(m_sessionId, start.peerId);
    m_imageModel->updateUserTextureRender();
    try {
        // Decides whether handleTextureNotice accepts GPU texture notices; a failed query makes it
        // drop them.
        m_gpuTextureAvailable = m_context.platformFFI().mainOps().mainHasGpuTextureRender();
    } catch (const std::exception &error) {
        qCWarning(lcSession) << "[FFI] GPU textures are taken as unavailable:" << error.what();
        m_gpuTextureAvailable = false;
    }
    // Lets the first item of this new stream ask the originating window again.
    m_cachedDataRequested = false;

    // Connected before listening so that an early end is not missed. Both endings reach the
    // outside as streamEnded, a failure with a warning first.
    connect(m_stream.get(), &CoreStreamBase::closed, this, &FFI::streamEnded);
    connect(m_stream.get(), &CoreStreamBase::failed, this, [this](const CoreFailure &failure) {
        qCWarning(lcSession).noquote() << "[FFI] the session's stream failed:" << failure.text();
        Q_EMIT streamEnded();
    });
    m_stream->listen([this](const EventToUI &item) { onStreamItem(item); });
    // The cached-data request names the peer by this id. It is queued to a later turn of the event
    // loop, so it finds the id set even if listening delivers an item at once.
    m_id = start.peerId;
}

bool FFI::addSession(const SessionStart &start)
{
    QuorvaneSessionOps &core = sessionOps();
    const QString &id = start.peerId;
    try {
        // The kind of connection travels as four flags of which at most one is true; a default
        // connection sends all four as false.
        if (!start.tabWindowId) {
            // Its answer tells nothing the stream does not.
            core.sessionAddSync(m_sessionId, id, m_connType == ConnType::fileTransfer,
                m_connType == ConnType::viewCamera, m_connType == ConnType::portForward,
                start.isRdp, m_connType == ConnType::terminal, start.switchUuid, start.forceRelay,
                start.password, start.isSharedPassword, start.connToken, start.loginMethod);
            return true;
        }
        if (!start.display)
            return true; // a moved tab: the session lives on in the core under its id
        if (!start.displays) {
            qCDebug(lcSession).noquote()
                << u"Unreachable, failed to add existed session to %1, the displays is null while "
                   "display is %2"_s.arg(id)
                       .arg(*start.display);
            return false;
        }
        // The answer is an error text, and an empty one means success.
        const QString failure = core.sessionAddExistedSync(
            id, m_sessionId, asCoreDisplays(*start.displays), m_connType == ConnType::viewCamera);
        if (!failure.isEmpty()) {
            qCDebug(lcSession).noquote()
                << u"Unreachable, failed to add existed session to %1, %2"_s.arg(id, failure);
            return false;
        }
        // Written after the core accepted the session, so a refused start leaves the model's
        // display untouched.
        m_ffiModel->peerInfo().currentDisplay = *start.display;
        return true;
    } catch (const std::exception &error) {
        qCWarning(lcSession) << "[FFI] the session could not be added:" << error.what();
        return false;
    }
}

QFuture<void> FFI::close(bool closeSession)
{
    m_closed = true;
    if (m_stream) {
        m_stream->cancel();
        m_stream.reset();
    }
    if (m_chatModel)
        m_chatModel->close();
    // The map is emptied before the loop, so a terminal that unregisters itself while being
    // disposed cannot change the container being walked.
    const auto terminals = std::exchange(m_terminalModels, {});
    for (const QPointer<SessionTerminal> &terminal : terminals) {
        if (terminal)
            terminal->dispose();
    }
    // Has to run before the models are cleared below, since it reads their positions. A cursor at
    // x 2120 on displays whose origin is 1920 is stored as 200.
    if (m_imageModel->image()) {
        // Where the cursor and the picture stood, the cursor relative to the displays' origin.
        const CursorModel &cursor = *m_cursorModel;
        (void)async::tolerant(
            setCanvasConfig(m_context.platformFFI(), m_sessionId, m_ffiModel->currentDisplay(),
                cursor.x() - cursor.displayOriginX(), cursor.y() - cursor.displayOriginY(),
                m_canvasModel->x(), m_canvasModel->y(), m_canvasModel->scale()),
            this, "[FFI] the canvas could not be stored:");
    }
    m_imageModel->clearCallbacksOnFirstImage();
    m_shortcutModel->clear();
    m_imageModel->clearImage();
    m_cursorModel->clear();
    m_ffiModel->clear();
    m_canvasModel->clear();
    m_inputModel->resetModifiers();
    m_inputModel->disposeRelativeMouseMode();

    // Starts out finished, so leaving the core session open still runs the final step that logs
    // and clears the id.
    QFuture<void> closing = async::done();
    if (closeSession) {
        try {
            closing = sessionOps().sessionClose(m_sessionId);
        } catch (...) {
            // A throw while starting the request becomes a failed future, so callers meet both
            // kinds of failure in one place.
            closing = async::failed(std::current_exception());
        }
    }
    // The session object may go right after this call; the last line still gets written.
    QPointer<FFI> self(this);
    // Bound to the window's context instead of this object, with the id copied, so the step does
    // not depend on the session object surviving; the QPointer guards the one member access.
    return async::then(closing, &m_context, [self, id = m_id] {
        qCDebug(lcSession).noquote() << "model" << id << "closed";
        if (self)
            self->m_id.clear();
    });
}

// Addresses the session id passed in, not m_sessionId. A throw ends as a warning, and the caller
// learns nothing of it.
void FFI::login(const QString &osUsername, const QString &osPassword, const QUuid &sessionId,
    const QString &password, bool remember)
{
    try {
        sessionOps().sessionLogin(sessionId, osUsername, osPassword, password, remember);
    } catch (const std::exception &error) {
        qCWarning(lcSession) << "[FFI] the login could not be handed over:" << error.what();
    }
}

void FFI::send2FA(const QUuid &sessionId, const QString &code, bool trustThisDevice)
{
    try {
        sessionOps().sessionSend2Fa(sessionId, code, trustThisDevice);
    } catch (const std::exception &error) {
        qCWarning(lcSession) << "[FFI] the code could not be handed over:" << error.what();
    }
}

void FFI::sendSelectedSessionId(const QString &sid)
{
    try {
        // Here m_sessionId names this connection, while sid is the choice being sent. The empty
        // handler ignores the outcome.
        async::onFinished(sessionOps().sessionSendSelectedSessionId(m_sessionId, sid), this,
            [](const QFuture<void> &) {});
    } catch (const std::exception &error) {
        qCWarning(lcSession) << "[FFI] the chosen user session could not be handed over:"
                             << error.what();
    }
}

QFuture<bool> FFI::invokeMethod(const QString &method, const QVariant &arguments)
{
    return m_context.platformFFI().invokeMethod(method, arguments);
}

void FFI::registerTerminalModel(int terminalId, SessionTerminal *model)
{
    qCDebug(lcSession).noquote() << "[FFI] Registering terminal model for terminal" << terminalId;
    // A second registration under the same id replaces the first.
    m_terminalModels.insert(terminalId, model);
}

void FFI::unregisterTerminalModel(int terminalId)
{
    qCDebug(lcSession).noquote() << "[FFI] Unregistering terminal model for terminal" << terminalId;
    m_terminalModels.remove(terminalId);
}

void FFI::routeTerminalResponse(const QJsonObject &event)
{
    // An unknown id and a terminal already destroyed both read as null here, so either way the
    // event is dropped.
    if (SessionTerminal *terminal
        = m_terminalModels.value(SessionTerminal::getTerminalIdFromEvt(event)))
        terminal->handleTerminalResponse(event);
}

SessionTerminal *FFI::terminalModel(int terminalId) const
{
    return m_terminalModels.value(terminalId);
}

QList<SessionTerminal *> FFI::terminalModels() const
{
    QList<SessionTerminal *> models;
    // Walks the map in ascending id order and skips entries whose terminal was destroyed without
    // unregistering. The returned pointers are plain ones, so they should not be kept beyond the
    // terminals' lifetime.
    for (const QPointer<SessionTerminal> &model : m_terminalModels) {
        if (model)
            models.append(model);
    }
    return models;
}
