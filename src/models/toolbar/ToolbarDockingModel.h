/// The docking of one toolbar view: the edge and fraction it stands at, kept in line with the
/// stored options of the peer, and the drag of its handle with the previewed landing place.
/// A sync reads the options through the core while the user may start a drag: every sync has a
/// serial (a later one supersedes it), and a drag that started or ended while a sync waited on
/// the core makes that sync apply nothing and run again once the drag is over, so neither the
/// stored place nor the dragged one is lost. Owned by its toolbar view; the per-session cache
/// outlives it. GUI thread.
#pragma once

#include <optional>
#include <utility>

#include <QFuture>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>

#include "models/toolbar/ToolbarDocking.h"

class FFI;
class ModelContext;

class ToolbarDockingModel : public QObject
{
    Q_OBJECT

public:
    ToolbarDockingModel(ModelContext &context, FFI &ffi, QObject *parent);
    ~ToolbarDockingModel() override;

    ToolbarEdge dockEdge() const { return m_dockEdge; }
    double dockFraction() const { return m_dockFraction; }
    /// "allow-multi-edge-toolbar-dock" as of the last applied docking.
    bool multiEdgeEnabled() const { return m_multiEdgeEnabled; }
    /// A docking was applied: the toolbar is drawn only from then on.
    bool dockingReady() const { return m_dockingReady; }
    bool isDragging() const { return m_dragging; }
    std::optional<ToolbarEdge> previewEdge() const { return m_previewEdge; }
    std::optional<double> previewFraction() const { return m_previewFraction; }
    /// The toolbar's last measured size (not measured while dragging).
    std::optional<QSizeF> toolbarSize() const { return m_toolbarSize; }
    void setToolbarSize(QSizeF size);

    /// A sync was put off by a drag.
    bool syncPending() const { return m_syncPending; }
    int syncSerial() const { return m_syncSerial; }
    int dragEpoch() const { return m_dragEpoch; }

    /// Takes the session's cached docking unless it was cached with multi-edge docking on and
    /// the option is off now. True when the first sync must read the options afresh (no entry
    /// or a stale one).
    bool restoreFromCache();
    /// Brings the docking in line with the stored options; a forced sync reads them even when
    /// the cache already holds the session. Finishes when it applied, skipped or put itself off.
    QFuture<void> syncDockingOptions(bool force);
    /// Puts a sync off until no drag is going on.
    void deferSync();
    /// Runs a put-off sync (not forced) after the next frame.
    void syncAfterDragIfNeeded();
    /// A sync still waiting on the core applies nothing (the view goes).
    void dispose();

    /// The user's bounds of the fraction on the top and bottom edges, from the local options; a
    /// missing or unreadable one is stored as its default ("0.0", "1.0").
    void loadDragBounds();
    std::pair<double, double> dragBounds() const { return {m_dragBoundLeft, m_dragBoundRight}; }
    /// The multi-edge flag the running drag uses (the one of the docking when it started).
    bool dragMultiEdge() const { return m_dragMultiEdge; }

    /// The grip was pressed at `pointerDown` (when seen) and the drag begins; positions and
    /// `area` are in the toolbar's area (the page).
    void startDrag(std::optional<QPointF> pointerDown, QSizeF area);
    /// The pointer moved to `position` during the drag.
    void updatePreview(QPointF position, QSizeF area);
    /// The drag ends: the previewed place becomes the docking, cached and stored for the peer;
    /// without a preview nothing moves.
    void commitPreview();

Q_SIGNALS:
    /// Edge, fraction, multi-edge flag or readiness changed.
    void dockingChanged();
    void draggingChanged(bool dragging);
    void previewChanged();

private:
    struct StoredTexts {
        QString frac;
        QString dragX;
    };
    /// The end of a sync: the fraction within its bounds, applied unless superseded or
    /// overlapped by a drag.
    void finishSync(int serial, int epoch, ToolbarEdge edge, const StoredTexts &texts, bool multi,
        bool fromCache);
    void apply(ToolbarEdge edge, double fraction, bool multi);
    void storeForPeer(const char *key, const QString &value);
    void markDragEpoch() { ++m_dragEpoch; }
    void ensureDragGrabOffset(QPointF position, QSizeF area);
    double dragGrabOffsetForEdge(ToolbarEdge edge, QSizeF size) const;
    void resetDragTracking();
    double localBound(const char *key, double fallback, bool storeDefault);

    ModelContext &m_context;
    QPointer<FFI> m_ffi;

    ToolbarEdge m_dockEdge = ToolbarEdge::top;
    double m_dockFraction = toolbardock::kDefaultFraction;
    bool m_multiEdgeEnabled = false;
    bool m_dockingReady = false;
    bool m_dragging = false;
    std::optional<ToolbarEdge> m_previewEdge;
    std::optional<double> m_previewFraction;
    std::optional<QSizeF> m_toolbarSize;
    bool m_syncPending = false;
    int m_syncSerial = 0;
    int m_dragEpoch = 0;

    // The handle's drag tracking.
    double m_dragBoundLeft = 0;
    double m_dragBoundRight = 1;
    bool m_dragMultiEdge = false;
    std::optional<QPointF> m_dragGrabVector;
    std::optional<double> m_dragGrabOffset;
    std::optional<QSizeF> m_dragToolbarSize;
};
