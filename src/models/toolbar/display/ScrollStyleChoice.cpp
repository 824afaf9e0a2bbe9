/*
 * Stores a scroll choice for the session and passes it to the canvas model once the store call has
 * finished.
 */
#include "ScrollStyleChoice.h"

#include <algorithm>
#include <cmath>

#include <QPointer>

#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "models/canvas/CanvasModel.h"
#include "models/session/FFI.h"
#include "models/window/ModelContext.h"

namespace scrollstylechoice {

QFuture<void> changeScrollStyle(FFI &session, const std::optional<QString> &value, QObject *guard)
{
    if (!value)
        return async::done();
    const QFuture<void> stored
        = session.sessionOps().sessionSetScrollStyle(session.sessionId(), *value);
    // updateScrollStyle() gets no style as an argument, so it must run after the store. The
    // session may end in between, hence the weak pointer.
    return async::then(stored, guard, [ffi = QPointer<FFI>(&session)] {
        return ffi ? ffi->canvasModel().updateScrollStyle() : async::done();
    });
}

QFuture<void> changeEdgeThickness(FFI &session, std::optional<double> value, QObject *guard)
{
    if (!value || !std::isfinite(*value))
        return async::done();
    // 20.4 becomes 20 and 149.6 becomes 150, while 5 is raised to 20 and 200 lowered to 150.
    const int thickness
        = std::clamp(int(std::lround(*value)), kMinEdgeThickness, kMaxEdgeThickness);
    const QFuture<void> stored
        = session.sessionOps().sessionSetEdgeScrollEdgeThickness(session.sessionId(), thickness);
    return async::then(stored, guard, [ffi = QPointer<FFI>(&session), thickness] {
        if (ffi)
            ffi->canvasModel().updateEdgeScrollEdgeThickness(thickness);
    });
}

} // namespace scrollstylechoice
