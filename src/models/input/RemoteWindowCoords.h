/// Where a remote window stands, so that a drag that leaves one remote window over another can
/// be mapped into that window's view: its canvas geometry, its cursor, its frame and the
/// rectangle of the peer's screen it shows. Windows exchange these records as JSON texts
/// through the main window. Value types; reading a malformed record throws.
#pragma once

#include <optional>
#include <stdexcept>

#include <QJsonObject>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "common/WindowKinds.h"

class CanvasModel;
class CursorModel;
class FFI;

/// Thrown for a record that lacks a key or writes a number as an integer.
class MalformedCoords : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct CanvasCoords {
    double x = 0;
    double y = 0;
    double scale = 1;
    double scrollX = 0;
    double scrollY = 0;
    ScrollStyle scrollStyle = ScrollStyle::scrollauto;
    QSizeF size {0, 0};

    static CanvasCoords fromCanvasModel(const CanvasModel &model);
    /// {"x":0.0,"y":0.0,"scale":1.0,"scrollX":0.0,"scrollY":0.0,"scrollStyle":"scrollauto",
    /// "size":{"w":0.0,"h":0.0}}; an unknown scroll style reads as scrollauto.
    QString toJson() const;
    static CanvasCoords fromJson(const QJsonObject &json);

    bool operator==(const CanvasCoords &) const = default;
};

struct CursorCoords {
    QPointF offset;

    static CursorCoords fromCursorModel(const CursorModel &model);
    /// {"offset_x":0.0,"offset_y":0.0}
    QString toJson() const;
    static CursorCoords fromJson(const QJsonObject &json);

    bool operator==(const CursorCoords &) const = default;
};

struct RemoteWindowCoords {
    /// The window's frame in the window facility's (physical) pixels.
    QRectF windowRect;
    CanvasCoords canvas;
    CursorCoords cursor;
    /// The part of the peer's screen the window shows, in the peer's pixels.
    QRectF remoteRect;
    /// The peer the window shows; written last, and only when known.
    QString peerId;
    /// Not exchanged: windowRect's top-left less the receiving window's own, filled there.
    QPointF relativeOffset;

    /// The record of a session's window, or nothing while the session shows no displays.
    static std::optional<RemoteWindowCoords> of(FFI &session, const QRectF &windowFrame);

    /// {"canvas":{...},"cursor":{...},"windowRect":{...},"remoteRect":{...}[,"peerId":"..."]},
    /// every number a real (0.0).
    QString toJson() const;
    /// Throws MalformedCoords.
    static RemoteWindowCoords fromJson(const QString &text);
    /// {"l":left,"t":top,"w":width,"h":height}
    static QString rectToJson(const QRectF &rect);
    static QRectF rectFromJson(const QJsonObject &json);

    /// The records of the texts the main window gathered; throws MalformedCoords when any is.
    static QList<RemoteWindowCoords> listFromJson(const QStringList &texts);
    /// The first record whose window contains the view point (x, y) of this window, with
    /// `ratio` physical pixels per logical pixel; relative offsets must be filled.
    static std::optional<RemoteWindowCoords> find(
        const QList<RemoteWindowCoords> &list, double x, double y, double ratio);

    bool operator==(const RemoteWindowCoords &) const = default;
};
