#include "ServerModel.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "QuorvaneCmOps.h"
#include "QuorvaneMainOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/window/ModelContext.h"

ServerModel::ServerModel(ModelContext &context, FFI &ffi)
    : QObject(&ffi)
    , m_context(context)
    , m_ffi(&ffi)
{
}

QFuture<void> ServerModel::startService()
{
    m_started = true;
    Q_EMIT startedChanged(true);
    m_ffi->ffiModel().updateEventListener(m_ffi->sessionId(), QString());
    return async::inSequence(this,
        {
            [this] { return m_context.platformFFI().mainOps().mainStartService(); },
            [this] { return updateClientState(); },
        });
}

QFuture<void> ServerModel::updateClientState()
{
    return async::then(
        m_context.platformFFI().cmOps().cmGetClientsState(), this, [this](const QString &text) {
            const QJsonDocument clients = QJsonDocument::fromJson(text.toUtf8());
            if (!clients.isArray()) {
                qCWarning(lcApp) << "the clients' state is not a list; keeping the old one";
                return;
            }
            int count = 0;
            for (const QJsonValue &client : clients.array())
                count += client.isObject() ? 1 : 0;
            if (count != m_clientCount) {
                m_clientCount = count;
                Q_EMIT clientCountChanged(count);
            }
        });
}

QFuture<void> ServerModel::fetchID()
{
    return async::then(
        m_context.platformFFI().mainOps().mainGetMyId(), this, [this](const QString &id) {
            if (id.isEmpty() || id == m_serverId)
                return;
            m_serverId = id;
            Q_EMIT serverIdChanged(id);
        });
}

QFuture<void> ServerModel::updatePasswordModel()
{
    auto password = m_context.platformFFI().mainOps().mainGetTemporaryPassword();
    return async::then(password, this, [this](const QString &text) {
        // An empty answer leaves the shown password as it is.
        if (text.isEmpty() || text == m_serverPasswd)
            return;
        m_serverPasswd = text;
        Q_EMIT serverPasswdChanged(text);
    });
}

QFuture<void> ServerModel::addConnection(const QJsonObject &)
{
    return updateClientState();
}

QFuture<void> ServerModel::onClientRemove(const QJsonObject &)
{
    return updateClientState();
}

QFuture<void> ServerModel::updateVoiceCallState(const QJsonObject &)
{
    return updateClientState();
}

void ServerModel::setShowElevation(bool show)
{
    if (show == m_showElevation)
        return;
    m_showElevation = show;
    Q_EMIT showElevationChanged(show);
}

QFuture<void> ServerModel::updateMainError()
{
    return async::then(
        m_context.platformFFI().mainOps().mainGetError(), this, [this](const QString &text) {
            if (text == m_mainError)
                return;
            m_mainError = text;
            Q_EMIT mainErrorChanged(text);
        });
}
