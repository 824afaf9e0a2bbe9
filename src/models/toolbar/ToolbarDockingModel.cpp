/*
 * Moves a toolbar's place between the model's fields, the session cache and the peer's stored
 * options. A sync chains its reads of the options and ends in `finishSync`; a drag runs through
 * `startDrag`, `updatePreview` and `commitPreview` and writes to the same cache and options. Both
 * set the docked place through `apply`, which signals real changes only. The drag works with the
 * bounds `loadDragBounds` last read, so that call comes first if the user's own bounds are to
 * count.
 */
#include "ToolbarDockingModel.h"

#include <chrono>
#include <memory>

#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "common/Logging.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/toolbar/ToolbarDockingCache.h"
#include "models/window/AppOptions.h"
#include "models/window/ModelContext.h"

using namespace std::chrono_literals;
using namespace toolbardock;

namespace {

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

} // namespace

ToolbarDockingModel::ToolbarDockingModel(ModelContext &context, FFI &ffi, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_ffi(&ffi)
{
}

ToolbarDockingModel::~ToolbarDockingModel()
{
    dispose();
}

void ToolbarDockingModel::dispose()
{
    // Outdates the serial a waiting sync holds, so its continuation returns before it applies
    // anything.
    ++m_syncSerial;
}

void ToolbarDockingModel::setToolbarSize(QSizeF size)
{
    // A size with no width or no height is dropped, so the last real measure stays for the next
    // drag.
    if (size.isEmpty() || m_toolbarSize == size)
        return;
    m_toolbarSize = size;
}

// --- Sync with the stored options ---

bool ToolbarDockingModel::restoreFromCache()
{
    const std::optional<ToolbarDockingCache::Entry> entry
        = m_ffi ? ToolbarDockingCache::of(m_context).find(m_ffi->sessionId()) : std::nullopt;
    const bool multi = m_context.options().mainGetLocalBoolOptionSync(key(kMultiEdgeOption));
    // An entry cached with multi-edge docking on may sit on an edge that is no longer allowed.
    const bool stale = entry && entry->multiEdge && !multi;
    // The option's present value is applied, not the entry's. The entry itself stays as it was, so
    // `syncDockingOptions` can still see that the option was turned on since.
    if (entry && !stale)
        apply(entry->edge, entry->fraction, multi);
    return !entry || stale;
}

QFuture<void> ToolbarDockingModel::syncDockingOptions(bool force)
{
    // Raised ahead of the early returns: even a call that reads nothing supersedes a sync still
    // waiting on the core.
    const int serial = ++m_syncSerial;
    if (m_dragging) {
        deferSync();
        return async::done();
    }
    if (!m_ffi)
        return async::done();
    // The epoch goes up at the start and at the end of a drag: a sync that began at 4 and slept
    // through a whole drag finds 6, though `m_dragging` is false again.
    const int epoch = m_dragEpoch;
    const bool multi = m_context.options().mainGetLocalBoolOptionSync(key(kMultiEdgeOption));
    const QUuid sessionId = m_ffi->sessionId();
    const std::optional<ToolbarDockingCache::Entry> entry
        = ToolbarDockingCache::of(m_context).find(sessionId);
    // Without a cached place the peer's options are read once the peer is known.
    if (!entry && !m_ffi->ffiModel().peerInfo().isSet)
        return async::done();
    // Without an entry this value decides nothing: the skip below needs an entry, and the later
    // choice of branch tests `!entry` itself.
    const bool previous = entry ? entry->multiEdge : m_multiEdgeEnabled;
    if (!force && entry && multi == previous) {
        m_syncPending = false;
        return async::done();
    }

    try {
        QuorvaneSessionOps &core = m_ffi->sessionOps();
        // Shared, because the continuations fill and read it after this function has returned.
        auto texts = std::make_shared<StoredTexts>();
        QFuture<void> read = async::then(core.sessionGetOption(sessionId, key(kFracOption)), this,
            [this, &core, sessionId, texts](const std::optional<QString> &frac) {
                texts->frac = frac.value_or(QString());
                return async::then(core.sessionGetOption(sessionId, key(kDragXOption)), this,
                    [texts](const std::optional<QString> &dragX) {
                        texts->dragX = dragX.value_or(QString());
                    });
            });
        return async::then(read, this,
            [this, &core, sessionId, serial, epoch, texts, multi, force, previous,
                entry]() -> QFuture<void> {
                if (serial != m_syncSerial)
                    return async::done();
                if (!multi) {
                    // With multi-edge docking off the stored edge is not even read: the place is
                    // on the top edge, and `finishSync` writes that edge back to the peer.
                    finishSync(serial, epoch, ToolbarEdge::top, *texts, multi, false);
                    return async::done();
                }
                // Only an unforced sync whose entry was cached with the option off gets past this
                // branch.
                if (force || previous || !entry) {
                    return async::then(core.sessionGetOption(sessionId, key(kEdgeOption)), this,
                        [this, serial, epoch, texts, multi](const std::optional<QString> &edge) {
                            // Checked again, as reading the edge gave a newer sync another chance
                            // to start.
                            if (serial != m_syncSerial)
                                return;
                            finishSync(serial, epoch, parseToolbarEdge(edge.value_or(QString())),
                                *texts, multi, false);
                        });
                }
                // Multi-edge docking was just turned on: the toolbar keeps its cached place.
                StoredTexts cached = *texts;
                cached.frac = fractionText(entry->fraction);
                finishSync(serial, epoch, entry->edge, cached, multi, true);
                return async::done();
            });
    } catch (...) {
        return async::failed(std::current_exception());
    }
}

void ToolbarDockingModel::finishSync(
    int serial, int epoch, ToolbarEdge edge, const StoredTexts &texts, bool multi, bool fromCache)
{
    const QString raw = toolbarRawFraction(edge, texts.dragX, multi, texts.frac);
    // A sync only reads the bounds; storing missing defaults is left to `loadDragBounds`.
    const double left = localBound(kDragLeftOption, 0, false);
    const double right = localBound(kDragRightOption, 1, false);
    const auto [lower, upper] = fractionBoundsForEdge(edge, left, right);
    // With user bounds of 0.2 and 0.8, a stored "0.9" becomes 0.8 on the top edge but stays 0.9 on
    // the left one, where the bounds are 0 and 1. Unreadable text counts as 0.5.
    const double fraction
        = clampToBounds(parseFraction(raw).value_or(kDefaultFraction), lower, upper);
    if (serial != m_syncSerial || !m_ffi)
        return;
    // A drag began (or began and ended) while the core answered: its place wins; this sync
    // runs again once the drag is over.
    if (m_dragging || epoch != m_dragEpoch) {
        deferSync();
        return;
    }
    apply(edge, fraction, multi);
    ToolbarDockingCache::of(m_context).put(m_ffi->sessionId(), {edge, fraction, multi});
    m_syncPending = false;
    // A place read from the peer's own options is not written back, even when the bounds moved its
    // fraction.
    if (!multi || fromCache) {
        storeForPeer(kEdgeOption, toolbarEdgeText(edge));
        storeForPeer(kFracOption, fractionText(fraction));
    }
}

void ToolbarDockingModel::apply(ToolbarEdge edge, double fraction, bool multi)
{
    // Readiness is part of the test because the first docking may equal the defaults (top, 0.5,
    // off); without it `dockingChanged` would not be emitted and the toolbar would stay undrawn.
    if (m_dockingReady && edge == m_dockEdge && fraction == m_dockFraction
        && multi == m_multiEdgeEnabled)
        return;
    m_dockEdge = edge;
    m_dockFraction = fraction;
    m_multiEdgeEnabled = multi;
    m_dockingReady = true;
    Q_EMIT dockingChanged();
}

void ToolbarDockingModel::storeForPeer(const char *name, const QString &value)
{
    if (!m_ffi)
        return;
    // The catch is for a call that throws before it returns a future. The docking already applied
    // stays either way.
    try {
        async::tolerant(m_ffi->sessionOps().sessionPeerOption(m_ffi->sessionId(), key(name), value),
            this, "[Toolbar] storing the docking failed:");
    } catch (const std::exception &error) {
        qCWarning(lcSession) << "[Toolbar] storing the docking failed:" << error.what();
    }
}

void ToolbarDockingModel::deferSync()
{
    // During a drag the flag is enough, since `commitPreview` looks at it. Once the drag is over
    // nothing else would start the sync, so it is started here.
    m_syncPending = true;
    if (!m_dragging)
        syncAfterDragIfNeeded();
}

void ToolbarDockingModel::syncAfterDragIfNeeded()
{
    if (!m_syncPending)
        return;
    // The flag stays set until a sync applies or finds the cache up to date. If a new drag begins
    // before the timer fires, the sync puts itself off once more.
    m_context.clock().singleShot(0ms, this, [this] {
        async::tolerant(syncDockingOptions(false), this, "[Toolbar] docking sync failed:");
    });
}

// --- The drag of the handle ---

double ToolbarDockingModel::localBound(const char *name, double fallback, bool storeDefault)
{
    AppOptions &options = m_context.options();
    if (const std::optional<double> value = parseFraction(options.localOption(key(name))))
        return *value;
    if (storeDefault)
        async::tolerant(options.setLocalOption(key(name), fractionText(fallback)), this,
            "[Toolbar] storing a drag bound failed:");
    return fallback;
}

void ToolbarDockingModel::loadDragBounds()
{
    // `updatePreview` uses these fields and not the options, so a bound changed later counts from
    // the next call on.
    m_dragBoundLeft = localBound(kDragLeftOption, 0, true);
    m_dragBoundRight = localBound(kDragRightOption, 1, true);
}

void ToolbarDockingModel::startDrag(std::optional<QPointF> pointerDown, QSizeF area)
{
    markDragEpoch();
    m_dragMultiEdge = m_multiEdgeEnabled;
    if (pointerDown)
        ensureDragGrabOffset(*pointerDown, area);
    m_dragging = true;
    // The preview starts at the docked place, so a release without any move commits the place the
    // toolbar already had.
    m_previewEdge = m_dockEdge;
    m_previewFraction = m_dockFraction;
    Q_EMIT draggingChanged(true);
    Q_EMIT previewChanged();
}

void ToolbarDockingModel::ensureDragGrabOffset(QPointF position, QSizeF area)
{
    // The grab is taken once per drag and then kept, whichever edge the preview moves to.
    if (m_dragGrabVector)
        return;
    m_dragToolbarSize = toolbarSizeForEdge(m_dockEdge, m_toolbarSize);
    // In an area 1000 wide, a toolbar 360 long at fraction 0.5 of the top edge starts at x = 320;
    // a press at x = 400 gives a grab of 80 along the bar.
    m_dragGrabVector
        = position - toolbarOffsetForEdge(m_dockEdge, area, *m_dragToolbarSize, m_dockFraction);
    m_dragGrabOffset = isHorizontal(m_dockEdge) ? m_dragGrabVector->x() : m_dragGrabVector->y();
}

double ToolbarDockingModel::dragGrabOffsetForEdge(ToolbarEdge edge, QSizeF size) const
{
    const double length = isHorizontal(edge) ? size.width() : size.height();
    // The inner maximum keeps the upper limit from falling below 0, since `std::clamp` is
    // undefined when its limits cross.
    return std::clamp(m_dragGrabOffset.value_or(0), 0.0, std::max(length, 0.0));
}

void ToolbarDockingModel::updatePreview(QPointF position, QSizeF area)
{
    if (!m_dragging)
        return;
    // A drag whose press was not seen takes its grab from the first move.
    ensureDragGrabOffset(position, area);
    const ToolbarEdge edge
        = nearestToolbarEdge(position, area, m_dockEdge, m_previewEdge, m_dragMultiEdge);
    // Turned for the previewed edge: 360 × 40 becomes 40 × 360 on the left or right, so the height
    // is then the length along the edge.
    const QSizeF size = toolbarSizeForEdge(edge, m_dragToolbarSize);
    const double grab = dragGrabOffsetForEdge(edge, size);
    // With a grab of 80, a length of 360 and an area 1000 wide, a pointer at x = 600 gives (600 -
    // 80) / (1000 - 360) = 0.8125, if the bounds allow it.
    const double fraction = isHorizontal(edge)
        ? fractionForAlignedDrag(
            position.x(), grab, m_dragBoundLeft, area.width(), m_dragBoundRight, size.width())
        : fractionForAlignedDrag(position.y(), grab, 0, area.height(), 1, size.height());
    if (m_previewEdge == edge && m_previewFraction == fraction)
        return;
    m_previewEdge = edge;
    m_previewFraction = fraction;
    Q_EMIT previewChanged();
}

void ToolbarDockingModel::commitPreview()
{
    if (!m_dragging)
        return;
    // Emptied before any signal goes out, so a listener to `dockingChanged` no longer sees a
    // preview beside the new docking.
    const std::optional<ToolbarEdge> edge = std::exchange(m_previewEdge, std::nullopt);
    const std::optional<double> fraction = std::exchange(m_previewFraction, std::nullopt);
    m_dragging = false;
    markDragEpoch();
    resetDragTracking();
    // This only sets a timer, so the put-off sync runs after the lines below and finds the dragged
    // place in the cache.
    syncAfterDragIfNeeded();
    if (edge && fraction && m_ffi) {
        apply(*edge, *fraction, m_multiEdgeEnabled);
        // The entry records the flag the drag ran with. If the option has changed since, the next
        // unforced sync sees the difference and does not skip.
        ToolbarDockingCache::of(m_context).put(
            m_ffi->sessionId(), {*edge, *fraction, m_dragMultiEdge});
        storeForPeer(kEdgeOption, toolbarEdgeText(*edge));
        storeForPeer(kFracOption, fractionText(*fraction));
        // With multi-edge docking off a sync takes its fraction from this option, so the dragged
        // place has to reach it too.
        if (!m_dragMultiEdge)
            storeForPeer(kDragXOption, fractionText(*fraction));
    }
    Q_EMIT previewChanged();
    Q_EMIT draggingChanged(false);
}

void ToolbarDockingModel::resetDragTracking()
{
    // A grab left over would make `ensureDragGrabOffset` return early in the next drag and keep
    // the old grip point.
    m_dragGrabVector.reset();
    m_dragGrabOffset.reset();
    m_dragToolbarSize.reset();
}
