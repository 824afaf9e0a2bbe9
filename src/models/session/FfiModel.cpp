#include "FfiModel.h"

#include "app/WindowContext.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/session/FFI.h"

#include <QJsonObject>

FfiModel::FfiModel(WindowContext &context, FFI &ffi)
    : QObject(&ffi)
    , m_context(context)
    , m_ffi(&ffi)
{
}

void FfiModel::updateEventListener(const QUuid &sessionId, const QString &peerId)
{
    QPointer<FfiModel> self(this);
    m_context.platformFFI().setEventCallback([self, sessionId, peerId](const QJsonObject &event) {
        if (!self)
            return async::done();
        // The session's events are dispatched here once the session model handles them.
        qCDebug(lcSession).noquote() << "[FFI] unhandled event" << event.value(QStringLiteral("name")).toString()
                                     << "for" << sessionId.toString(QUuid::WithoutBraces) << peerId;
        return async::done();
    });
}
