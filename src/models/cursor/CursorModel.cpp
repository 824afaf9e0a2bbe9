// The cursor's position: peer moves and their control timing, view↔remote mapping, touch
// moves and drags, and the model's life. Shapes and images are in CursorImages.cpp.

#include "CursorModel.h"

#include <algorithm>
#include <cmath>

#include "common/Async.h"
#include "common/Clock.h"
#include "common/Logging.h"
#include "models/cursor/BuiltinCursors.h"
#include "models/cursor/WindowCursors.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// So a peer that never moved its cursor is not in control at the start.
constexpr std::chrono::milliseconds kLongAgo = 3000s;
/// Positions within this many whole seconds after the first one are the peer's initial report.
constexpr qint64 kInitialReportSeconds = 1;

// Takes only JSON strings, so a bare JSON number is refused like a missing field. " 12.5 " gives
// 12.5; "nan" and "inf" may parse, so the finite check turns them away before they can reach the
// position arithmetic.
std::optional<double> numberIn(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// Both ends count as inside; a NaN value is outside, since its comparisons are false.
bool within(double value, double low, double high)
{
    return value >= low && value <= high;
}

} // namespace

// Members are initialized in the order the class declares them: m_windowCursors stands before
// m_instanceNumber, which needs it to draw the next number.
CursorModel::CursorModel(ModelContext &context, std::unique_ptr<CursorLinks> links, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_windowCursors(&WindowCursors::of(context))
    , m_links(std::move(links))
    , m_id(builtincursors::kDefaultId)
    , m_lastPeerMouse(context.clock().now() - kLongAgo)
    , m_instanceNumber(m_windowCursors->nextInstanceNumber())
{
    m_windowCursors->preDefaultCursor();
    m_windowCursors->preForbiddenCursor();
}

CursorModel::~CursorModel()
{
    deleteNativeCursors();
}

// The key set is emptied even when the window's cursors are already gone, so a second call, such
// as clear() followed by the destructor, finds nothing to delete.
void CursorModel::deleteNativeCursors()
{
    // The window's cursors outlive its sessions, unless the window itself is closing.
    if (m_windowCursors) {
        for (const QString &key : std::as_const(m_registeredKeys)) {
            qCDebug(lcSession).noquote() << u"deleting cursor with key "_s + key;
            m_windowCursors->nativeCursors().deleteCursor(key);
        }
    }
    m_registeredKeys.clear();
}

std::chrono::milliseconds CursorModel::now() const
{
    return m_context.clock().now();
}

void CursorModel::notify()
{
    Q_EMIT changed();
}

// Setting the same id again returns early and keeps the unavailable mark, so repeating an id does
// not reopen the fetch of a shape that failed.
void CursorModel::setId(const QString &id)
{
    if (id == m_id)
        return;
    m_id = id;
    m_unavailableId.reset();
}

// Coordinate mapping divides by this value, so zero, negative and non-finite scales must not get
// through.
double CursorModel::scale() const
{
    const double s = m_links->canvas().scale;
    // A canvas that has not been laid out yet maps one to one.
    return std::isfinite(s) && s > 0 ? s : 1;
}

double CursorModel::devicePixelRatio() const
{
    const double ratio = m_links->canvas().devicePixelRatio;
    return std::isfinite(ratio) && ratio > 0 ? ratio : 1;
}

// Positions of the initial report move the cursor but do not put the peer in control. Later ones
// clear m_localControlRegained and restart the period that isPeerControlProtected() measures.
void CursorModel::updateCursorPosition(const QJsonObject &event, const QString &peerId)
{
    if (!isConnIn2Secs()) {
        m_localControlRegained = false;
        m_lastPeerMouse = now();
    }
    const std::optional<double> x = numberIn(event.value("x"_L1));
    const std::optional<double> y = numberIn(event.value("y"_L1));
    if (!x || !y) {
        qCWarning(lcSession) << "[CursorModel] a cursor position without numbers:"
                             << event.value("x"_L1) << event.value("y"_L1);
        return;
    }
    m_x = *x;
    m_y = *y;
    m_links->setRemoteCursorMoved(peerId);
    notify();
}

// The first call starts the period, so asking has a side effect. Elapsed time is cut to whole
// seconds: 1999 ms counts as 1 and is still inside, 2000 ms counts as 2 and is not.
bool CursorModel::isConnIn2Secs()
{
    if (!m_firstPositionTime) {
        m_firstPositionTime = now();
        return true;
    }
    const auto elapsed
        = std::chrono::duration_cast<std::chrono::seconds>(now() - *m_firstPositionTime);
    return elapsed.count() <= kInitialReportSeconds;
}

bool CursorModel::isPeerControlProtected() const
{
    return now() - m_lastPeerMouse < kPeerControlProtection;
}

// View to remote: take off the canvas offset, undo the scale, add the display origin. With canvas
// x 100, scale 0.5 and origin 1920, view x 300 becomes (300 - 100) / 0.5 + 1920 = 2320.
QPointF CursorModel::getNewPos(double x, double y) const
{
    const CursorLinks::Canvas canvas = m_links->canvas();
    const double s = scale();
    return {(x - canvas.x) / s + m_displayOriginX, (y - canvas.y) / s + m_displayOriginY};
}

// The same mapping applied to the view's corner and size. With canvas x 100, scale 0.5 and origin
// 1920, a view 800 wide starts at 1920 - 200 = 1720 and spans 1600 remote pixels. Keep it in step
// with getNewPos().
QRectF CursorModel::getVisibleRect() const
{
    const CursorLinks::Canvas canvas = m_links->canvas();
    const double s = scale();
    const double left = m_displayOriginX - canvas.x / s;
    const double top = m_displayOriginY - canvas.y / s;
    return QRectF(left, top, canvas.viewSize.width() / s, canvas.viewSize.height() / s);
}

std::optional<QPointF> CursorModel::getRemotePosInRect(QPointF p) const
{
    const QPointF q = getNewPos(p.x(), p.y());
    auto holds = [&q](const QRectF &rect) {
        return within(q.x(), rect.left(), rect.right()) && within(q.y(), rect.top(), rect.bottom());
    };
    if (!holds(getVisibleRect()))
        return std::nullopt;
    // While the displays are unknown, the visible part alone decides.
    if (const std::optional<QRectF> displays = m_links->displaysRect();
        displays && !holds(*displays))
        return std::nullopt;
    return q;
}

// A refused point leaves the position as it was and emits nothing.
bool CursorModel::moveLocalIfInRemoteRect(double x, double y)
{
    const std::optional<QPointF> remote = getRemotePosInRect(QPointF(x, y));
    if (!remote)
        return false;
    m_x = remote->x();
    m_y = remote->y();
    notify();
    return true;
}

// The local position changes at once, ahead of the answer from moveMouse(), so the drawn cursor
// does not wait for the peer.
QFuture<bool> CursorModel::move(double x, double y)
{
    if (!moveLocalIfInRemoteRect(x, y))
        return async::ready(false);
    return async::then(m_links->moveMouse(m_x, m_y), this, [] { return true; });
}

// Unlike move(), this checks neither the visible part nor the displays.
void CursorModel::moveLocal()
{
    const QPointF remote = getNewPos(0, 0);
    m_x = remote.x();
    m_y = remote.y();
    notify();
}

QFuture<void> CursorModel::updatePan(QPointF delta, QPointF position, bool touchMode)
{
    if (!touchMode)
        return async::done();
    return handleTouchMode(delta, position);
}

// Outside this window's frame the drag is first offered to another remote window; if none is found
// there, it goes on as a bounded move in this one.
QFuture<void> CursorModel::handleTouchMode(QPointF delta, QPointF position)
{
    const double ratio = devicePixelRatio();
    if (m_currentWindowFrame && !isInCurrentWindow(position.x(), position.y())) {
        if (const auto other = m_links->findRemoteCoords(position.x(), position.y(), ratio)) {
            // The offset is in device pixels and the position is not, hence the division by ratio.
            // Position 500, offset 300, ratio 1.5, scale 0.5 and cursor offset 40 give (500 - 200)
            // / 0.5 + 40 = 640.
            const double x = (position.x() - other->relativeOffset.x() / ratio) / other->canvasScale
                + other->cursorOffset.x();
            const double y = (position.y() - other->relativeOffset.y() / ratio) / other->canvasScale
                + other->cursorOffset.y();
            return async::then(m_links->moveMouse(x, y), this, [this] { notify(); });
        }
    }
    const std::optional<QRectF> displays = m_links->displaysRect();
    if (!displays)
        return async::done();
    const double s = scale();
    // Work on copies, so a refused drag leaves m_x and m_y untouched. A delta of 30 view pixels at
    // scale 0.5 is 60 remote pixels.
    double nx = m_x + delta.x() / s;
    double ny = m_y + delta.y() / s;
    // A drag that leaves at a corner goes nowhere; one that leaves along an edge slides on it.
    auto clampInto = [&nx, &ny](const QRectF &rect) {
        // With displays of 1920 × 1080 at the origin, (1930, 500) slides to (1920, 500), while
        // (1930, 1090) is outside on both axes and is refused.
        if (!within(nx, rect.left(), rect.right()) && !within(ny, rect.top(), rect.bottom()))
            return false;
        nx = std::clamp(nx, rect.left(), rect.right());
        ny = std::clamp(ny, rect.top(), rect.bottom());
        return true;
    };
    // The second pass works on the result of the first. normalized() matters because std::clamp
    // needs its low bound not above the high one.
    if (!clampInto(*displays) || !clampInto(getVisibleRect().normalized()))
        return async::done();
    m_x = nx;
    m_y = ny;
    return async::then(m_links->moveMouse(m_x, m_y), this, [this] { notify(); });
}

// The frame is in device pixels, the position is not: a frame 1920 wide at ratio 1.5 reaches to
// 1280. Only the frame's size is used.
bool CursorModel::isInCurrentWindow(double x, double y) const
{
    if (!m_currentWindowFrame)
        return false;
    const double ratio = devicePixelRatio();
    return within(x, 0, m_currentWindowFrame->width() / ratio)
        && within(y, 0, m_currentWindowFrame->height() / ratio);
}

void CursorModel::trySetRemoteWindowCoords()
{
    // The drag's first move comes before the other windows are asked.
    QMetaObject::invokeMethod(
        this,
        [this] {
            async::onFinished(m_links->fillRemoteCoordsAndGetCurFrame(), this,
                [this](QFuture<std::optional<QRectF>> done) {
                    // result() would throw for a failed gathering, so the frame is kept as it was
                    // then.
                    if (!async::errorOf(done))
                        m_currentWindowFrame = done.result();
                });
        },
        Qt::QueuedConnection);
}

void CursorModel::clearRemoteWindowCoords()
{
    // Without a frame, handleTouchMode() no longer looks at other windows.
    m_currentWindowFrame.reset();
    m_links->clearRemoteWindowCoords();
}

void CursorModel::updateDisplayOrigin(double x, double y, bool updateCursorPos)
{
    m_displayOriginX = x;
    m_displayOriginY = y;
    if (updateCursorPos) {
        m_x = x + 1;
        m_y = y + 1;
        (void)m_links->moveMouse(x, y);
    }
    // Done even when the cursor stays where it is, since the canvas offset belonged to the
    // previous origin.
    m_links->resetCanvasOffset();
    notify();
}

void CursorModel::clear()
{
    m_x = kUnplaced;
    m_image = QImage();
    m_firstPositionTime.reset();
    m_localControlRegained = true;
    disposeImages();
    deleteNativeCursors();
    m_lastShownKey.reset();
    m_currentCursorData.reset();
    m_cursorDataCache.clear();
    m_registeredIds.clear();
    m_switchedAwayIds.clear();
    m_unavailableId.reset();
    // Shape fetches carry the epoch they began in; raising it tells those begun before the clear
    // from later ones.
    ++m_epoch;
}

// Only the decoded list goes; m_image and the raw pixels in m_cursorDataCache stay.
void CursorModel::disposeImages()
{
    m_imageCache.clear();
}
