/*
 * Holds the recording flag as the core last reported it and sends start or stop requests. A
 * request does not touch the flag; that changes when a report comes in through updateStatus().
 */
#include "RecordingModel.h"

#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/window/CoreQueries.h"
#include "models/window/ModelContext.h"

RecordingModel::RecordingModel(FFI &parent)
    : QObject(&parent)
    , m_parent(&parent)
{
}

void RecordingModel::updateStatus(bool recording)
{
    // Listeners hear of every report, as the toolbar redraws on each.
    m_recording = recording;
    Q_EMIT recordingChanged(m_recording);
}

QFuture<void> RecordingModel::toggle()
{
    if (!m_parent || m_parent->sessionId().isNull() || !m_parent->ffiModel().peerInfo().isSet)
        return async::done();
    const QPointer<FFI> session = m_parent;
    const QUuid sessionId = session->sessionId();
    PlatformFFI &ffi = session->context().platformFFI();
    // Fixed before the refresh, so a report arriving meanwhile cannot turn a start into a stop.
    const bool start = !m_recording;
    QFuture<void> refreshed = async::done();
    if (start) {
        // The displays are passed as callbacks that check the session again, since it may be gone
        // when they run.
        refreshed = sessionRefreshVideo(
            ffi, this, sessionId,
            [session] { return session ? session->ffiModel().currentDisplay() : 0; },
            [session] {
                return session ? int(session->ffiModel().peerInfo().displays.size()) : 0;
            });
    }
    return async::then(refreshed, this, [&ffi, sessionId, start] {
        return ffi.sessionOps().sessionRecordScreen(sessionId, start);
    });
}
