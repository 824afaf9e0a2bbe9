#include "ServerModel.h"

#include "app/WindowContext.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"

#include <QJsonArray>
#include <QJsonDocument>

ServerModel::ServerModel(WindowContext &context, FFI &ffi)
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
    return async::inSequence(this, {
        [this] { return m_context.platformFFI().ffiBind().mainStartService(); },
        [this] { return updateClientState(); },
    });
}

QFuture<void> ServerModel::updateClientState()
{
    auto answer = m_context.platformFFI().ffiBind().cmGetClientsState();
    return answer.then(QtFuture::Launch::Sync, [self = QPointer(this)](const QString &text) {
        const QJsonDocument clients = QJsonDocument::fromJson(text.toUtf8());
        if (!self)
            return;
        if (!clients.isArray()) {
            qCWarning(lcApp) << "the clients' state is not a list; keeping the old one";
            return;
        }
        int count = 0;
        for (const QJsonValue &client : clients.array())
            count += client.isObject() ? 1 : 0;
        if (count != self->m_clientCount) {
            self->m_clientCount = count;
            Q_EMIT self->clientCountChanged(count);
        }
    });
}
