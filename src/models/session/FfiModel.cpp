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
    m_displayRestoreTimer.setSingleShot(true);
}

void FfiModel::restoreDisplayLater(int display, std::chrono::milliseconds wait)
{
    m_pendingDisplayRestore = display;
    m_displayRestoreTimer.start(wait);
}

void FfiModel::cancelPendingDisplayRestore()
{
    m_displayRestoreTimer.stop();
    m_pendingDisplayRestore.reset();
}

void FfiModel::switchToNewDisplay(int display, const QUuid &, const QString &, bool)
{
    // The cursor follows once the session's views exist.
    if (m_peerInfo.currentDisplay == display)
        return;
    m_peerInfo.currentDisplay = display;
    Q_EMIT currentDisplayChanged(display);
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
