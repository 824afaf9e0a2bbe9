#include "FFI.h"

#include "binding/PlatformFFI.h"
#include "binding/CoreStream.h"
#include "binding/CoreFailure.h"
#include "binding/EventToUI.h"
#include "common/Logging.h"
#include "models/accounts/AbModel.h"
#include "models/accounts/GroupModel.h"
#include "models/accounts/PeerTabModel.h"
#include "models/accounts/UserModel.h"
#include "models/cm/ServerModel.h"
#include "models/input/ShortcutModel.h"
#include "models/session/CursorModel.h"
#include "models/session/FfiModel.h"
#include "models/session/ImageModel.h"
#include "models/session/SessionStart.h"
#include "models/window/ModelContext.h"
#include "QuorvaneSessionOps.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

/// Events can carry what a user typed or copied: a log shows only their start.
constexpr qsizetype kLoggedExcerpt = 64;

QList<qint32> asCoreDisplays(const QList<int> &displays)
{
    return QList<qint32>(displays.cbegin(), displays.cend());
}

} // namespace

FFI::FFI(ModelContext &context, std::optional<QUuid> sessionId, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_sessionId(sessionId.value_or(QUuid::createUuid()))
    , m_ffiModel(new FfiModel(context, *this))
    , m_imageModel(new ImageModel(*this))
    , m_cursorModel(new CursorModel(context, makeSessionCursorLinks(*this), this))
    , m_serverModel(new ServerModel(context, *this))
    , m_abModel(new AbModel(context, this))
    , m_groupModel(new GroupModel(context, this))
    , m_userModel(new UserModel(context, this))
    , m_peerTabModel(new PeerTabModel(this))
    , m_shortcutModel(new ShortcutModel(*this))
{
}

FFI::~FFI() = default;

void FFI::start(const SessionStart &start)
{
    m_id = start.peerId;
    if (start.kind == WindowType::RemoteDesktop)
        m_cursorModel->setPeerId(m_id);
    QuorvaneSessionOps &core = m_context.platformFFI().sessionOps();
    const bool camera = start.kind == WindowType::ViewCamera;
    try {
        if (start.movedSessionId) {
            // The session lives on in the core under the handed-over id: only its stream is
            // opened again, here.
            m_stream = core.sessionStart(m_sessionId, m_id);
        } else if (start.displays) {
            const QString failure = core.sessionAddExistedSync(
                m_id, m_sessionId, asCoreDisplays(*start.displays), camera);
            if (!failure.isEmpty())
                qCWarning(lcSession).noquote() << "[FFI] attaching to the connection failed:" << failure;
            m_stream = core.sessionStartWithDisplays(m_sessionId, m_id,
                                                     asCoreDisplays(*start.displays));
        } else {
            core.sessionAddSync(m_sessionId, m_id, start.kind == WindowType::FileTransfer, camera,
                                start.kind == WindowType::PortForward, start.isRdp,
                                start.kind == WindowType::Terminal, start.switchUuid,
                                start.forceRelay, start.password, start.isSharedPassword,
                                start.connToken, start.loginMethod);
            m_stream = core.sessionStart(m_sessionId, m_id);
        }
    } catch (const std::exception &error) {
        qCWarning(lcSession) << "[FFI] the session could not start:" << error.what();
        m_stream.reset();
        return;
    }
    connect(m_stream.get(), &CoreStreamBase::closed, this, &FFI::streamEnded);
    connect(m_stream.get(), &CoreStreamBase::failed, this, [this](const CoreFailure &failure) {
        qCWarning(lcSession).noquote() << "[FFI] the session's stream failed:" << failure.text();
        Q_EMIT streamEnded();
    });
    m_stream->listen([this](const EventToUI &item) { onStreamItem(item); });
}

void FFI::close(bool closeSession)
{
    m_closed = true;
    if (m_stream) {
        m_stream->cancel();
        m_stream.reset();
    }
    m_cursorModel->clear();
    m_shortcutModel->clear();
    if (!closeSession || m_id.isEmpty())
        return;
    try {
        m_context.platformFFI().sessionOps().sessionClose(m_sessionId);
    } catch (const std::exception &error) {
        qCWarning(lcSession) << "[FFI] closing the session failed:" << error.what();
    }
}

void FFI::onStreamItem(const EventToUI &item)
{
    if (const auto *event = item.as<EventToUI::Event>())
        onEventText(event->field0);
    else if (const auto *frame = item.as<EventToUI::Rgba>())
        m_imageModel->onRgba(int(frame->field0));
    else if (const auto *cursor = item.as<EventToUI::Cursor>())
        m_ffiModel->handleCursorData(cursor->id, cursor->hotx, cursor->hoty, cursor->width,
                                     cursor->height, cursor->colors);
    // Texture records have no model yet.
}

void FFI::onEventText(const QString &text)
{
    if (text == "close"_L1) {
        close(false);
        Q_EMIT streamEnded();
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject()) {
        qCWarning(lcSession).noquote() << "[FFI] an undecodable session event:"
                                       << text.left(kLoggedExcerpt);
        return;
    }
    m_ffiModel->handleSessionEvent(document.object());
}
