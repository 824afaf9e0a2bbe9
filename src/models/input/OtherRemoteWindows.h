/// The other remote windows a drag may cross into: at the first move of a drag the session
/// asks, through the main window, where the other remote-desktop windows stand, and while the
/// drag lasts a point outside this window is looked up among them. Only a window that shows
/// the same peer counts: the drag's messages still go to this session's peer, so another
/// peer's geometry would put them in the wrong place. GUI thread.
#pragma once

#include <optional>

#include <QFuture>
#include <QList>
#include <QObject>
#include <QRectF>

#include "models/input/RemoteWindowCoords.h"

class ModelContext;

class OtherRemoteWindows : public QObject
{
    Q_OBJECT

public:
    OtherRemoteWindows(ModelContext &context, QObject *parent);

    /// A press on the image: forgets the last drag's records; the next move gathers anew.
    void onPress();
    /// A drag move: the first after a press gathers the records on the next turn of the loop.
    void onMove();
    /// A release: a click without a move gathers nothing.
    void onRelease();
    /// Forgets the records and this window's frame.
    void clear();

    /// Gathers the records into the list (relative offsets filled); answers this window's
    /// frame, or nothing when the exchange failed or the frame cannot be read.
    QFuture<std::optional<QRectF>> fillRemoteCoordsAndGetCurFrame();

    /// Whether a view point of this window (logical pixels) lies within its frame.
    bool isInCurrentWindow(double x, double y, double ratio) const;
    /// The record of the window of `peerId` under a view point of this window that lies
    /// outside it; nothing before the records are in, or over no such window.
    std::optional<RemoteWindowCoords> lookup(
        double x, double y, double ratio, const QString &peerId) const;

    const QList<RemoteWindowCoords> &records() const { return m_records; }
    std::optional<QRectF> currentWindowFrame() const { return m_currentWindowFrame; }

private:
    ModelContext &m_context;
    bool m_fetchOnMove = false;
    QList<RemoteWindowCoords> m_records;
    std::optional<QRectF> m_currentWindowFrame;
    /// Counts presses, so a slow answer of an earlier drag is dropped.
    quint64 m_drag = 0;
};
