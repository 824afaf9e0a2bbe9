/*
 * Supplies the cursor code with what it needs from a session: the area of the shown displays and
 * cursor shapes fetched from the core. The remaining overrides return neutral answers, so a caller
 * sees no remote cursor and no other window. The session object is held weakly, and both working
 * methods check it before use.
 */
#include <QPointer>

#include "CursorLinks.h"
#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/window/ModelContext.h"

CursorLinks::~CursorLinks() = default;

namespace {

class SessionCursorLinks : public CursorLinks
{
public:
    explicit SessionCursorLinks(FFI &ffi)
        : m_ffi(&ffi)
    {
    }

    Canvas canvas() const override { return {}; }

    // With -1 as the current display the result spans them all: 1920x1080 at (0,0) and 1280x1024
    // at (1920,0) give 3200x1080 at (0,0). An index outside the list leaves the rectangle empty,
    // which is reported as no value.
    std::optional<QRectF> displaysRect() const override
    {
        if (!m_ffi)
            return std::nullopt;
        const PeerInfo &peer = m_ffi->ffiModel().peerInfo();
        const int current = peer.currentDisplay;
        QRect rect;
        if (current == -1) {
            for (const PeerInfo::Display &display : peer.displays)
                rect |= display.rect;
        } else if (current >= 0 && current < peer.displays.size()) {
            rect = peer.displays[current].rect;
        }
        return rect.isEmpty() ? std::nullopt : std::optional<QRectF>(rect);
    }

    void resetCanvasOffset() override { }

    QFuture<void> moveMouse(double, double) override { return async::done(); }

    QFuture<std::optional<CursorShape>> fetchCursorShape(const QString &id) override
    {
        if (!m_ffi)
            return async::ready<std::optional<CursorShape>>(std::nullopt);
        try {
            return m_ffi->context().platformFFI().sessionOps().sessionGetCursorShape(
                m_ffi->sessionId(), id);
        } catch (...) {
            // An exception thrown by the call itself becomes a failed future, so callers handle
            // errors in one place.
            return async::failedWith<std::optional<CursorShape>>(std::current_exception());
        }
    }

    void setRemoteCursorMoved(const QString &) override { }
    bool showsRemoteCursor() const override { return false; }

    QFuture<std::optional<QRectF>> fillRemoteCoordsAndGetCurFrame() override
    {
        return async::ready<std::optional<QRectF>>(std::nullopt);
    }
    std::optional<OtherWindow> findRemoteCoords(double, double, double) const override
    {
        return std::nullopt;
    }
    void clearRemoteWindowCoords() override { }

private:
    QPointer<FFI> m_ffi;
};

} // namespace

std::unique_ptr<CursorLinks> makeSessionCursorLinks(FFI &ffi)
{
    return std::make_unique<SessionCursorLinks>(ffi);
}
