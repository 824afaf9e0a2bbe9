/// What a cursor model uses of the rest of its session: where the canvas places the remote
/// image, the rectangle of the displays in view, the input model's absolute pointer moves, the
/// shapes the core still keeps, the peer's shared cursor states and, during a touch drag, the
/// other remote windows. The session object hands its model one made from its own models;
/// tests hand in their own.
#pragma once

#include <memory>
#include <optional>

#include <QFuture>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "binding/EventToUI.h"

class CursorLinks
{
public:
    /// The canvas's placement of the remote image in the view.
    struct Canvas {
        double x = 0; ///< the image's left edge in view coordinates
        double y = 0; ///< its top edge
        double scale = 1; ///< view pixels per remote pixel
        QSizeF viewSize; ///< the session view, logical pixels
        double devicePixelRatio = 1;
    };

    /// How a point in another remote window maps to that window's peer.
    struct OtherWindow {
        QPointF relativeOffset; ///< its view's offset from this window's, physical pixels
        double canvasScale = 1;
        QPointF cursorOffset; ///< its cursor model's position
    };

    virtual ~CursorLinks();

    virtual Canvas canvas() const = 0;
    /// The displays in view, in remote coordinates; nothing before the peer reported them.
    virtual std::optional<QRectF> displaysRect() const = 0;
    /// Centres the image again.
    virtual void resetCanvasOffset() = 0;
    /// Moves the peer's pointer to a remote point (when input is allowed).
    virtual QFuture<void> moveMouse(double x, double y) = 0;
    /// The shape the core still keeps under `id`, or nothing.
    virtual QFuture<std::optional<CursorShape>> fetchCursorShape(const QString &id) = 0;
    /// Marks that the peer moved its cursor; nothing when the peer has no shared state here.
    virtual void setRemoteCursorMoved(const QString &peerId) = 0;
    /// Whether the session's peer's cursor is drawn locally; false when the peer has no shared
    /// state here.
    virtual bool showsRemoteCursor() const = 0;

    /// Gathers the other remote windows for a touch drag; answers this window's frame.
    virtual QFuture<std::optional<QRectF>> fillRemoteCoordsAndGetCurFrame() = 0;
    /// The other remote window under a view point, if the gathered ones have one there.
    virtual std::optional<OtherWindow> findRemoteCoords(
        double x, double y, double devicePixelRatio) const = 0;
    virtual void clearRemoteWindowCoords() = 0;
};

class FFI;

/// The links of a session object's own cursor model: its canvas and the peer's shared state of
/// a moved cursor, and its mouse input for pointer moves. The shown-cursor state is not part of
/// the session yet: until it is, the remote cursor counts as not drawn.
std::unique_ptr<CursorLinks> makeSessionCursorLinks(FFI &ffi);
