// What the core tells the user about the connection: message boxes, toasts and the kind of
// connection. The message box types get their own dialogs later; for now every box is the
// generic session message box.

#include <stdexcept>

#include "FfiModel.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "models/services/SessionDialogs.h"
#include "models/services/SessionWindowServices.h"
#include "models/services/WindowServices.h"
#include "models/session/FFI.h"
#include "models/session/SharedStates.h"
#include "models/window/ModelContext.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;

QFuture<void> FfiModel::handleMsgBox(const QJsonObject &event, const QUuid &sessionId)
{
    if (!m_ffi)
        return async::done();
    MsgBoxRequest request;
    request.sessionId = sessionId.toString(QUuid::WithoutBraces);
    request.type = event.value("type"_L1).toString();
    request.title = event.value("title"_L1).toString();
    request.text = event.value("text"_L1).toString();
    request.link = event.value("link"_L1).toString();
    request.inPortForwardWindow = m_context.desktopType() == DesktopType::portForward;
    MsgBoxActions actions;
    ModelContext *context = &m_context;
    actions.closeConnection = [context] { context->sessionWindow().closeConnection(); };
    m_ffi->dialogManager().msgBox(request, std::move(actions));
    return async::done();
}

void FfiModel::handleToast(const QJsonObject &event)
{
    const QJsonValue duration = event.value("dur_msec"_L1);
    if (!duration.isUndefined() && !duration.isDouble())
        throw std::invalid_argument("\"dur_msec\" is not a number");
    const QString text = event.value("text"_L1).toString();
    if (!text.isEmpty())
        m_context.windowServices().showToast(translate(m_context, text));
}

void FfiModel::cancelMsgBox(const QJsonObject &event, const QUuid &sessionId)
{
    if (!m_ffi)
        return;
    m_ffi->dialogManager().dismissByTag(
        sessionId.toString(QUuid::WithoutBraces) + u'-' + event.value("tag"_L1).toString());
}

void FfiModel::setConnectionType(
    const QString &peerId, bool secure, bool direct, const QString &streamType)
{
    m_cachedPeerData.secure = secure;
    m_cachedPeerData.direct = direct;
    m_cachedPeerData.streamType = streamType;
    m_secure = secure;
    m_direct = direct;
    // Sessions without a tab of their own (no connection type here) keep the model's values.
    if (ConnectionType *type = ConnectionTypeState::find(m_context.registry(), peerId)) {
        type->setSecure(secure);
        type->setDirect(direct);
        type->setStreamType(streamType);
    }
}

void FfiModel::resetRestartReconnectState()
{
    m_restartReconnectTimer->stop();
}
