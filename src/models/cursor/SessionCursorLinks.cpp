/*
 * Connects the cursor model to a live session by forwarding each request to the session's canvas,
 * mouse input or core. The session is held by a weak pointer, because the links can be asked after
 * it has gone; requests then give an empty or already finished answer. Callers therefore need no
 * check of their own.
 */
#include <QPointer>

#include "CursorLinks.h"
#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "models/canvas/CanvasModel.h"
#include "models/input/MouseInput.h"
#include "models/input/OtherRemoteWindows.h"
#include "models/input/RemoteWindowCoords.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SharedStates.h"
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

    Canvas canvas() const override
    {
        if (!m_ffi)
            return {};
        const CanvasModel &canvas = m_ffi->canvasModel();
        return {canvas.x(), canvas.y(), canvas.scale(), canvas.size(), canvas.devicePixelRatio()};
    }

    std::optional<QRectF> displaysRect() const override
    {
        if (!m_ffi)
            return std::nullopt;
        const std::optional<QRect> rect = m_ffi->canvasModel().displaysRect();
        // The conversion keeps the size, but the right edge moves: a QRect from 0 with width 1920
        // has right() 1919, the QRectF has 1920. Cursor clamping uses the latter.
        return rect ? std::optional<QRectF>(*rect) : std::nullopt;
    }

    void resetCanvasOffset() override
    {
        if (m_ffi)
            m_ffi->canvasModel().resetOffset();
    }

    QFuture<void> moveMouse(double x, double y) override
    {
        return m_ffi ? m_ffi->mouseInput().moveMouse(x, y) : async::done();
    }

    QFuture<std::optional<CursorShape>> fetchCursorShape(const QString &id) override
    {
        if (!m_ffi)
            return async::ready<std::optional<CursorShape>>(std::nullopt);
        // An exception thrown by the call itself becomes a failed future, so callers handle
        // failure in one place, whether it comes at once or later.
        try {
            return m_ffi->sessionOps().sessionGetCursorShape(m_ffi->sessionId(), id);
        } catch (...) {
            return async::failedWith<std::optional<CursorShape>>(std::current_exception());
        }
    }

    void setRemoteCursorMoved(const QString &peerId) override
    {
        if (!m_ffi)
            return;
        // Sets the flag only if one exists for this peer; none is created here.
        if (ObservableBool *moved
            = RemoteCursorMovedState::find(m_ffi->context().registry(), peerId))
            moved->setValue(true);
    }
    bool showsRemoteCursor() const override { return false; }

    QFuture<std::optional<QRectF>> fillRemoteCoordsAndGetCurFrame() override
    {
        if (!m_ffi)
            return async::ready<std::optional<QRectF>>(std::nullopt);
        return m_ffi->mouseInput().otherRemoteWindows().fillRemoteCoordsAndGetCurFrame();
    }
    std::optional<OtherWindow> findRemoteCoords(double x, double y, double ratio) const override
    {
        if (!m_ffi)
            return std::nullopt;
        const auto found = RemoteWindowCoords::find(
            m_ffi->mouseInput().otherRemoteWindows().records(), x, y, ratio);
        if (!found || found->peerId.isEmpty() || found->peerId != m_ffi->id())
            return std::nullopt; // another peer's view says nothing about this one
        // Carries the other window's own scale and cursor offset, since the drag must be mapped
        // with that window's canvas, not this one's.
        return OtherWindow {found->relativeOffset, found->canvas.scale, found->cursor.offset};
    }
    void clearRemoteWindowCoords() override
    {
        if (m_ffi)
            m_ffi->mouseInput().otherRemoteWindows().clear();
    }

private:
    QPointer<FFI> m_ffi;
};

} // namespace

std::unique_ptr<CursorLinks> makeSessionCursorLinks(FFI &ffi)
{
    return std::make_unique<SessionCursorLinks>(ffi);
}
