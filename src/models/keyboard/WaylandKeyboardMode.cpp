/*
 * Reads a session's keyboard mode and switches it to "map" where the peer qualifies.
 * normalizeIfNeeded() is the guard and error sink around normalize(), which chains the read, the
 * write and the input model's update as futures. m_normalizing keeps two runs from overlapping,
 * and m_normalized ends the work for good.
 */
#include "WaylandKeyboardMode.h"

#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/input/InputModel.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/PeerInfo.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

constexpr auto kMap = "map"_L1;

} // namespace

WaylandKeyboardMode::WaylandKeyboardMode(FFI &ffi, QObject *parent)
    : QObject(parent)
    , m_ffi(&ffi)
{
}

QFuture<void> WaylandKeyboardMode::normalizeIfNeeded()
{
    // A caller that arrives during a run gets a finished future at once, so that future does not
    // mean the mode is settled.
    if (!m_ffi || m_normalized || m_normalizing)
        return async::done();
    m_normalizing = true;
    QFuture<void> run;
    // normalize() makes plain calls before its first future, so it can throw directly. Turned into
    // a failed future, the error reaches the one handler below; otherwise m_normalizing would stay
    // true and block every later run.
    try {
        run = normalize();
    } catch (...) {
        run = async::failed(std::current_exception());
    }
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> result = promise->future();
    // Cleared on every way out; a run cut short by the page going leaves nothing to clear.
    async::onFinished(run, this, [this, promise](const QFuture<void> &finished) {
        m_normalizing = false;
        if (const std::exception_ptr error = async::errorOf(finished)) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                qCDebug(lcSession).noquote() << u"Failed to normalize Wayland keyboard mode: "_s
                        + QString::fromUtf8(e.what());
            } catch (...) {
                qCDebug(lcSession) << "Failed to normalize Wayland keyboard mode: unknown error";
            }
        }
        // The flag is cleared before this, so a caller continuing on the result can start another
        // run.
        promise->finish();
    });
    return result;
}

QFuture<void> WaylandKeyboardMode::normalize()
{
    const PeerInfo &peer = m_ffi->ffiModel().peerInfo();
    // Any other peer stays unsettled, so later peer information checks again.
    if (peer.platform != "Linux"_L1 || !peer.isWayland())
        return async::done();
    QuorvaneSessionOps &core = m_ffi->sessionOps();
    const QUuid sessionId = m_ffi->sessionId();
    // A peer without "map" also stays unsettled and is asked again on the next call.
    if (!core.sessionIsKeyboardModeSupported(sessionId, kMap))
        return async::done();
    return async::then(core.sessionGetKeyboardMode(sessionId), this,
        [this, sessionId](const std::optional<QString> &mode) -> QFuture<void> {
            // An empty optional never equals kMap, so an unknown mode is set like a differing one.
            if (mode == kMap) {
                m_normalized = true;
                return async::done();
            }
            // The session object may have been destroyed while the answer was pending, so each
            // continuation checks the pointer again.
            if (!m_ffi)
                return async::done();
            QuorvaneSessionOps &ops = m_ffi->sessionOps();
            return async::then(
                ops.sessionSetKeyboardMode(sessionId, kMap), this, [this]() -> QFuture<void> {
                    if (!m_ffi)
                        return async::done();
                    // Settled only after the input model's update, so isNormalized() stays false
                    // while that is pending.
                    return async::then(m_ffi->inputModel().updateKeyboardMode(), this,
                        [this] { m_normalized = true; });
                });
        });
}
