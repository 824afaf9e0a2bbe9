/// Where a session's picture stands in its view: the view's size, the scale chosen by the view
/// style ("original", "adaptive", "custom") and the window's device pixel ratio, the offset that
/// centres the picture, the two scroll views of a picture larger than the view and how they
/// scroll (scroll bars, panning with the pointer, or edge scrolling). Owned by the session's
/// FFI; lives on its window's thread. Views repaint on canvasChanged().
#pragma once

#include <chrono>
#include <optional>

#include <QFuture>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QSizeF>
#include <QUuid>

#include "common/WindowKinds.h"
#include "models/canvas/ScrollController.h"
#include "models/canvas/ViewStyle.h"

class EdgeScrollFallback;
class FFI;
class ModelContext;
class PlatformFFI;

class CanvasModel : public QObject
{
    Q_OBJECT

public:
    enum class EdgeScrollState { inactive, armed, active };
    Q_ENUM(EdgeScrollState)

    /// Offsets and their maxima of the two scroll views (0 for one that is not shown).
    struct ScrollInfo {
        QPointF offset;
        QPointF maximum;
    };

    static constexpr int kDefaultEdgeThickness = 100;
    static constexpr int kUnknownDisplayWidth = 1080;
    static constexpr int kUnknownDisplayHeight = 720;

    CanvasModel(ModelContext &context, FFI &ffi);
    ~CanvasModel() override;

    double x() const { return m_x; }
    double y() const { return m_y; }
    double scale() const { return m_scale; }
    double devicePixelRatio() const { return m_devicePixelRatio; }
    QSizeF size() const { return m_size; }
    const QString &id() const { return m_id; }
    void setId(const QString &peerId) { m_id = peerId; }
    const QUuid &sessionId() const { return m_sessionId; }
    double scrollX() const { return m_scrollX; }
    double scrollY() const { return m_scrollY; }
    ScrollStyle scrollStyle() const { return m_scrollStyle; }
    int edgeScrollEdgeThickness() const { return m_edgeScrollEdgeThickness; }
    EdgeScrollState edgeScrollState() const { return m_edgeScrollState; }
    bool bumpMouseAllowed() const { return m_bumpMouseAllowed; }
    const ViewStyle &lastViewStyle() const { return m_lastViewStyle; }
    ScrollController &horizontal() { return *m_horizontal; }
    ScrollController &vertical() { return *m_vertical; }
    /// The picture begins left of or above the view by more than a rounding error.
    bool imageOverflow() const { return m_imageOverflow; }

    /// The view reports its window: logical size and device pixel ratio. Callers follow with
    /// updateViewStyle.
    void setWindowMetrics(const QSizeF &windowSize, double devicePixelRatio);

    // The view's edges within its window, in logical pixels.
    double leftToEdge() const;
    double rightToEdge() const;
    double topToEdge() const;
    double bottomToEdge() const;
    /// The window less its edges; never negative.
    QSizeF getSize() const;
    QSizeF updateSize();
    /// The size of the displays in view; 1080 × 720 while unknown.
    int getDisplayWidth() const;
    int getDisplayHeight() const;
    /// The displays in view (the one shown, or all of them together), in remote coordinates;
    /// nothing before the peer reported them.
    std::optional<QRect> displaysRect() const;

    /// Recomputes the scale and the centring from the session's view style, the view and the
    /// display; nothing when none of them (nor the pixel ratio) changed, except for "custom".
    QFuture<void> updateViewStyle(bool refreshMousePos = true);
    /// Centres the picture for the current display size.
    void resetOffset();
    /// Pans a picture larger than the view so the pointer's place in the view matches its
    /// place in the picture.
    void moveDesktopMouse(double x, double y);

    QFuture<void> updateScrollStyle();
    /// For "original" and "custom" views outside scrollauto: scrolls back to the start, and
    /// reads the scroll views again `delay` later. Without `style` it is read from the core.
    QFuture<void> tryUpdateScrollStyle(
        std::chrono::milliseconds delay, std::optional<QString> style = std::nullopt);
    void updateScrollPercent();
    void setScrollPercent(double x, double y);
    ScrollInfo getScrollInfo() const;
    void pushScrollPositionToUI(double x, double y);

    /// Makes the ticker that scrolls while the pointer cannot be bumped; once, at page start.
    void initializeEdgeScrollFallback();
    QFuture<void> initializeEdgeScrollEdgeThickness();
    void updateEdgeScrollEdgeThickness(int thickness);
    /// The pointer entered the picture.
    void rearmEdgeScroll();
    /// The pointer left the picture.
    void disableEdgeScroll();
    void cancelEdgeScroll();
    /// One edge-scroll step for a pointer position in view coordinates.
    QFuture<void> edgeScrollMouse(double x, double y);
    void performEdgeScroll(const QPointF &delta);

    /// The local pointer moved over the view: the peer's cursor no longer counts as moved.
    void updateLocalCursor();
    void activateLocalCursor();

    /// The session closed: offsets, scale and the remembered view style go back to their start.
    void clear();

Q_SIGNALS:
    /// Anything that changes how the picture is placed or scrolled.
    void canvasChanged();
    void imageOverflowChanged(bool overflow);

private:
    QFuture<void> applyViewStyle(const QString &style, bool refreshMousePos);
    QFuture<void> finishViewStyle(const QString &style, double scale, int displayWidth,
        int displayHeight, bool refreshMousePos);
    void resetCanvasOffset(int displayWidth, int displayHeight);
    void resetScroll();
    /// Scrolls from the ticker from now on: the pointer cannot be bumped.
    void startEdgeScrollFallback(const QPointF &delta);
    PlatformFFI &platform() const;

    ModelContext &m_context;
    QPointer<FFI> m_ffi;
    double m_x = 0;
    double m_y = 0;
    double m_scale = 1;
    double m_devicePixelRatio = 1;
    QSizeF m_size {0, 0};
    QString m_id;
    QUuid m_sessionId;
    double m_scrollX = 0;
    double m_scrollY = 0;
    ScrollStyle m_scrollStyle = ScrollStyle::scrollauto;
    int m_edgeScrollEdgeThickness = kDefaultEdgeThickness;
    EdgeScrollState m_edgeScrollState = EdgeScrollState::inactive;
    EdgeScrollFallback *m_edgeScrollFallback = nullptr; // child, made on first use
    bool m_bumpMouseAllowed = true;
    ViewStyle m_lastViewStyle = ViewStyle::defaultViewStyle();
    ScrollController *m_horizontal; // child
    ScrollController *m_vertical; // child
    bool m_imageOverflow = false;

    QSizeF m_windowSize {0, 0};
    double m_windowDevicePixelRatio = 1;
};

/// The "canvas" session option: where the cursor and the picture stood when the session closed.
/// Its JSON text, keys in their fixed order.
QString canvasConfigJson(int currentDisplay, double xCursor, double yCursor, double xCanvas,
    double yCanvas, double scale);
QFuture<void> setCanvasConfig(PlatformFFI &ffi, const QUuid &sessionId, int currentDisplay,
    double xCursor, double yCursor, double xCanvas, double yCanvas, double scale);
/// Places the cursor on the displays in view and centres the picture: the first image of a
/// connection.
QFuture<void> initializeCursorAndCanvas(FFI &ffi);
