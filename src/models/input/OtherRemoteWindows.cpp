/*
 * Lets a drag find out which other remote window lies under a point that has left this one. A
 * press arms a fetch and clears the old answer, the first move starts the fetch, and a release
 * before that disarms it. The answer comes in asynchronously, so each request carries the drag
 * number it started under, and a later clear makes it stale. Lookups read only what has arrived
 * and answer nothing until both the records and this window's frame are in.
 */
#include "OtherRemoteWindows.h"

#include <QPointer>

#include "common/Async.h"
#include "common/Logging.h"
#include "models/services/SessionWindowServices.h"
#include "models/window/ModelContext.h"

OtherRemoteWindows::OtherRemoteWindows(ModelContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
}

void OtherRemoteWindows::onPress()
{
    clear();
    m_fetchOnMove = true;
}

void OtherRemoteWindows::onMove()
{
    if (!m_fetchOnMove)
        return;
    m_fetchOnMove = false;
    const quint64 drag = m_drag;
    // Queued, so the move that triggers the fetch is finished before the exchange starts.
    QMetaObject::invokeMethod(
        this,
        [this, drag] {
            async::onFinished(fillRemoteCoordsAndGetCurFrame(), this,
                [this, drag](const QFuture<std::optional<QRectF>> &done) {
                    if (drag == m_drag && !async::errorOf(done))
                        m_currentWindowFrame = done.result();
                });
        },
        Qt::QueuedConnection);
}

void OtherRemoteWindows::onRelease()
{
    m_fetchOnMove = false;
}

void OtherRemoteWindows::clear()
{
    // The new number invalidates answers still on their way; without it a slow one could refill
    // the list emptied here.
    ++m_drag;
    m_records.clear();
    m_currentWindowFrame.reset();
}

QFuture<std::optional<QRectF>> OtherRemoteWindows::fillRemoteCoordsAndGetCurFrame()
{
    QPointer<OtherRemoteWindows> self(this);
    const quint64 drag = m_drag;
    QFuture<std::optional<QRectF>> filled
        = async::then(m_context.sessionWindow().otherRemoteWindowCoords(), this,
            [self, drag](const QStringList &texts) -> std::optional<QRectF> {
                QList<RemoteWindowCoords> records = RemoteWindowCoords::listFromJson(texts);
                if (!self || drag != self->m_drag)
                    return std::nullopt;
                const std::optional<QRectF> frame = self->m_context.sessionWindow().windowFrame();
                if (!frame) {
                    qCDebug(lcInput).noquote()
                        << "Failed to get frame of window"
                        << QString::number(self->m_context.windowId().value_or(-1))
                            + QStringLiteral(", it may be hidden");
                    return std::nullopt;
                }
                // For a window at (900, 100) and this frame at (200, 50) the offset is (700, 50).
                for (RemoteWindowCoords &record : records)
                    record.relativeOffset = record.windowRect.topLeft() - frame->topLeft();
                self->m_records = std::move(records);
                return frame;
            });
    // A malformed record or a failed exchange: the drag keeps to this window.
    return async::recover(
        filled, this, std::optional<QRectF>(), "the other remote windows could not be gathered:");
}

bool OtherRemoteWindows::isInCurrentWindow(double x, double y, double ratio) const
{
    // Without a frame or a usable ratio the point counts as inside, so the drag stays here. A
    // frame 1600 wide at ratio 2 takes x from 0 to 800, both ends included.
    if (!m_currentWindowFrame || ratio <= 0)
        return true;
    return 0 <= x && x <= m_currentWindowFrame->width() / ratio && 0 <= y
        && y <= m_currentWindowFrame->height() / ratio;
}

std::optional<RemoteWindowCoords> OtherRemoteWindows::lookup(
    double x, double y, double ratio, const QString &peerId) const
{
    if (m_records.isEmpty() || !m_currentWindowFrame || isInCurrentWindow(x, y, ratio))
        return std::nullopt;
    std::optional<RemoteWindowCoords> found = RemoteWindowCoords::find(m_records, x, y, ratio);
    if (found && (found->peerId.isEmpty() || found->peerId != peerId))
        return std::nullopt; // stays in this window's bounds
    return found;
}
