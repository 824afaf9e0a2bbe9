/*
 * Places the remote picture in the window's view by keeping its scale, its offset and its scroll
 * fractions. A view style change runs from updateViewStyle through applyViewStyle and
 * finishViewStyle, which settle the scale before the offset and then bring the scroll fractions up
 * to date. These steps share m_size, m_scale, m_x and m_y, so setWindowMetrics has to come first:
 * the view size is taken from the window size only when updateSize runs. Answers from the session
 * arrive asynchronously and continue in callbacks bound to this object. Two free functions at the
 * end write the canvas state to a session option and set the cursor's display origin.
 */
#include "CanvasModel.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "common/Logging.h"
#include "models/canvas/EdgeScrollFallback.h"
#include "models/cursor/CursorModel.h"
#include "models/input/MouseInput.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SharedStates.h"
#include "models/window/CoreQueries.h"
#include "models/window/ModelContext.h"
#include "models/window/StateGlobal.h"

using namespace Qt::StringLiterals;

namespace {

/// Less than a pixel of overflow cannot be scrolled to: an exact fit that rounding pushed a
/// hair over the view shows no scroll bars.
constexpr double kOverflowTolerance = 0.5;

/// A fraction of a scroll view: 0 for anything not finite, else within 0…1.
double fractionOrZero(double value)
{
    // The finite check comes first because clamping would let NaN through, for instance from 0/0
    // in fractionOf when the content and the viewport have no extent.
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
}

// The share of the whole content that lies before the viewport. With offsets from 0 to 600, a
// viewport of 400 and an offset of 300 it is 300 / (300 + 400 + 300) = 0.3; at the very end it is
// 0.6, not 1. An unattached controller counts as 0.
double fractionOf(const ScrollController &scroll)
{
    const auto &position = scroll.position();
    if (!position)
        return 0;
    const double before = std::max(position->offset - position->minOffset, 0.0);
    const double after = std::max(position->maxOffset - position->offset, 0.0);
    return before / (before + position->viewportExtent + after);
}

} // namespace

// The object is a Qt child of `ffi`, and both scroll controllers are children of this object, so
// they are deleted along with it.
CanvasModel::CanvasModel(ModelContext &context, FFI &ffi)
    : QObject(&ffi)
    , m_context(context)
    , m_ffi(&ffi)
    , m_sessionId(ffi.sessionId())
    , m_horizontal(new ScrollController(this))
    , m_vertical(new ScrollController(this))
{
}

CanvasModel::~CanvasModel() = default;

PlatformFFI &CanvasModel::platform() const
{
    return m_context.platformFFI();
}

void CanvasModel::setWindowMetrics(const QSizeF &windowSize, double devicePixelRatio)
{
    m_windowSize = windowSize;
    // finishViewStyle divides by this ratio, so zero or a negative value becomes 1. The new
    // metrics take effect at the next applyViewStyle.
    m_windowDevicePixelRatio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
}

double CanvasModel::leftToEdge() const
{
    return m_context.stateGlobal().windowBorderWidth();
}

double CanvasModel::rightToEdge() const
{
    return m_context.stateGlobal().windowBorderWidth();
}

double CanvasModel::topToEdge() const
{
    return m_context.stateGlobal().tabBarHeight() + m_context.stateGlobal().windowBorderWidth();
}

double CanvasModel::bottomToEdge() const
{
    return m_context.stateGlobal().windowBorderWidth();
}

QSizeF CanvasModel::getSize() const
{
    // Borders wider than a tiny window would give a negative size, so each side stops at 0;
    // moveDesktopMouse treats such a side as no view at all.
    return QSizeF(std::max(m_windowSize.width() - leftToEdge() - rightToEdge(), 0.0),
        std::max(m_windowSize.height() - topToEdge() - bottomToEdge(), 0.0));
}

QSizeF CanvasModel::updateSize()
{
    m_size = getSize();
    return m_size;
}

std::optional<QRect> CanvasModel::displaysRect() const
{
    if (!m_ffi)
        return std::nullopt;
    const std::optional<QRect> rect = m_ffi->ffiModel().displaysRect();
    // An empty rectangle counts as none, so the width and height getters fall back to their
    // defaults instead of returning 0.
    return rect && !rect->isEmpty() ? rect : std::nullopt;
}

int CanvasModel::getDisplayWidth() const
{
    const auto rect = displaysRect();
    return rect ? rect->width() : kUnknownDisplayWidth;
}

int CanvasModel::getDisplayHeight() const
{
    const auto rect = displaysRect();
    return rect ? rect->height() : kUnknownDisplayHeight;
}

QFuture<void> CanvasModel::updateViewStyle(bool refreshMousePos)
{
    return async::then(platform().sessionOps().sessionGetViewStyle(m_sessionId), this,
        [this, refreshMousePos](const std::optional<QString> &style) {
            return style ? applyViewStyle(*style, refreshMousePos) : async::done();
        });
}

// Does nothing when style, view size, display size and pixel ratio are all unchanged, which also
// skips the mouse refresh and the scroll update. Scroll fractions go back to 0 only when the style
// itself changes.
QFuture<void> CanvasModel::applyViewStyle(const QString &style, bool refreshMousePos)
{
    const QSizeF size = updateSize();
    const int displayWidth = getDisplayWidth();
    const int displayHeight = getDisplayHeight();
    const ViewStyle next {style, size.width(), size.height(), displayWidth, displayHeight};
    // A custom scale may have changed without anything else: it is read again every time.
    if (next == m_lastViewStyle && m_windowDevicePixelRatio == m_devicePixelRatio
        && style != ViewStyle::kCustom)
        return async::done();
    if (style != m_lastViewStyle.style)
        resetScroll();
    m_lastViewStyle = next;
    // Stays in force while a custom scale is still being fetched; finishViewStyle then replaces
    // it.
    m_scale = next.scale();
    if (style != ViewStyle::kCustom)
        return finishViewStyle(style, m_scale, displayWidth, displayHeight, refreshMousePos);
    // If the read fails the scale becomes 1.0, so the view is still finished.
    const QFuture<double> custom = async::recover(getSessionCustomScale(platform(), m_sessionId),
        this, 1.0, "Error in getSessionCustomScale:");
    return async::then(custom, this, [=, this](double scale) {
        return finishViewStyle(style, scale, displayWidth, displayHeight, refreshMousePos);
    });
}

QFuture<void> CanvasModel::finishViewStyle(
    const QString &style, double scale, int displayWidth, int displayHeight, bool refreshMousePos)
{
    m_scale = scale;
    // Remembered so that applyViewStyle notices a move to a screen with another ratio, even at the
    // same window size. At ratio 2 the original style gets scale 0.5, and a custom scale of 1.5
    // becomes 0.75.
    m_devicePixelRatio = m_windowDevicePixelRatio;
    if (style == ViewStyle::kOriginal)
        m_scale = 1.0 / m_devicePixelRatio; // one remote pixel per physical pixel
    else if (style == ViewStyle::kCustom && m_scale != 0)
        m_scale /= m_devicePixelRatio;
    // Has to follow the scale, from which the offset is computed.
    resetCanvasOffset(displayWidth, displayHeight);
    Q_EMIT canvasChanged();
    // The same window point may now lie over another remote point: the peer learns it.
    if (refreshMousePos && m_ffi)
        m_ffi->mouseInput().refreshMousePos();
    return tryUpdateScrollStyle(std::chrono::milliseconds(0), style);
}

void CanvasModel::resetCanvasOffset(int displayWidth, int displayHeight)
{
    // Half the spare room goes on each side, and the offset is negative when the picture is
    // larger. A 1920 wide picture at scale 1 in a 1000 wide view gets -460 and overflows; one of
    // 1000.8 gets -0.4 and counts as fitting.
    m_x = (m_size.width() - displayWidth * m_scale) / 2;
    m_y = (m_size.height() - displayHeight * m_scale) / 2;
    const bool overflow = m_x < -kOverflowTolerance || m_y < -kOverflowTolerance;
    if (overflow != m_imageOverflow) {
        m_imageOverflow = overflow;
        Q_EMIT imageOverflowChanged(overflow);
    }
}

void CanvasModel::resetOffset()
{
    resetCanvasOffset(getDisplayWidth(), getDisplayHeight());
    Q_EMIT canvasChanged();
}

// Pans a picture larger than the view by the pointer's position; an axis on which it fits stays
// put. With a view of 1000 and a shown width of 2000, x = 250 aims for an offset of 250 - 0.25 *
// 2000 = -250, and dx is the distance from m_x to there.
void CanvasModel::moveDesktopMouse(double x, double y)
{
    const double width = m_size.width();
    const double height = m_size.height();
    if (width == 0 || height == 0)
        return;
    const double shownWidth = getDisplayWidth() * m_scale;
    const double shownHeight = getDisplayHeight() * m_scale;
    // The pointer at the view's left edge shows the picture's left edge, at its right edge the
    // picture's right edge, and proportionally in between.
    const double dx = shownWidth > width ? x - x / width * shownWidth - m_x : 0;
    const double dy = shownHeight > height ? y - y / height * shownHeight - m_y : 0;
    // Steps are added to the offset, so a single NaN or infinity would spoil every later step
    // computed from it.
    if (!std::isfinite(dx) || !std::isfinite(dy)) {
        qCWarning(lcSession).nospace()
            << "(x,y) (" << x << "," << y << "), (_x,_y) (" << m_x << "," << m_y << "), _scale "
            << m_scale << ", display size (" << getDisplayWidth() << "," << getDisplayHeight()
            << "), size " << m_size << ": not a position";
        return;
    }
    // Only whole pixels are moved: a step of -0.7 truncates to 0, and when both axes do, no
    // repaint signal is sent.
    const double stepX = std::trunc(dx);
    const double stepY = std::trunc(dy);
    if (stepX == 0 && stepY == 0)
        return;
    m_x += stepX;
    m_y += stepY;
    Q_EMIT canvasChanged();
}

QFuture<void> CanvasModel::updateScrollStyle()
{
    return async::then(platform().sessionOps().sessionGetScrollStyle(m_sessionId), this,
        [this](const std::optional<QString> &text) {
            // An unknown text fails here and leaves the style as it was.
            const ScrollStyle style
                = text ? ScrollStyles::fromString(*text) : ScrollStyle::scrollauto;
            m_scrollStyle = style;
            // The fractions are read from the scroll controllers only for styles other than
            // scrollauto.
            if (style != ScrollStyle::scrollauto)
                updateScrollPercent();
            Q_EMIT canvasChanged();
        });
}

// A caller that already knows the view style passes it and saves asking the session.
QFuture<void> CanvasModel::tryUpdateScrollStyle(
    std::chrono::milliseconds delay, std::optional<QString> style)
{
    if (m_scrollStyle == ScrollStyle::scrollauto)
        return async::done();
    auto apply = [this, delay](const std::optional<QString> &viewStyle) {
        // A missing style differs from both names too, so it also ends here.
        if (viewStyle != ViewStyle::kOriginal && viewStyle != ViewStyle::kCustom)
            return;
        // The fractions are 0 until the delayed read takes them from the controllers again.
        resetScroll();
        m_context.clock().singleShot(delay, this, [this] {
            // Once the scroll views are laid out for the new picture.
            QMetaObject::invokeMethod(
                this, &CanvasModel::updateScrollPercent, Qt::QueuedConnection);
        });
    };
    if (style) {
        apply(style);
        return async::done();
    }
    return async::then(platform().sessionOps().sessionGetViewStyle(m_sessionId), this, apply);
}

void CanvasModel::updateScrollPercent()
{
    setScrollPercent(fractionOf(*m_horizontal), fractionOf(*m_vertical));
}

// Takes fractions from 0 to 1, not percentages, and emits nothing: callers that need a repaint
// emit canvasChanged themselves.
void CanvasModel::setScrollPercent(double x, double y)
{
    m_scrollX = fractionOrZero(x);
    m_scrollY = fractionOrZero(y);
}

void CanvasModel::resetScroll()
{
    setScrollPercent(0, 0);
}

CanvasModel::ScrollInfo CanvasModel::getScrollInfo() const
{
    // An axis whose controller has no position keeps the defaults of ScrollInfo.
    ScrollInfo info;
    if (const auto &position = m_horizontal->position()) {
        info.offset.setX(position->offset);
        info.maximum.setX(position->maxOffset);
    }
    if (const auto &position = m_vertical->position()) {
        info.offset.setY(position->offset);
        info.maximum.setY(position->maxOffset);
    }
    return info;
}

void CanvasModel::pushScrollPositionToUI(double x, double y)
{
    // These are pixel offsets, unlike the fractions given to setScrollPercent.
    m_horizontal->jumpTo(x);
    m_vertical->jumpTo(y);
}

void CanvasModel::updateLocalCursor()
{
    // Until the session reports view-only mode and the keyboard permission, local input counts
    // as allowed.
    if (!m_ffi)
        return;
    if (ObservableBool *moved = RemoteCursorMovedState::find(m_context.registry(), m_id))
        moved->setValue(false);
}

void CanvasModel::activateLocalCursor()
{
    if (ObservableBool *moved = RemoteCursorMovedState::find(m_context.registry(), m_id))
        moved->setValue(false);
}

void CanvasModel::clear()
{
    // The view size, the scroll fractions and the overflow flag are kept, and no signal is sent.
    m_x = 0;
    m_y = 0;
    m_scale = 1;
    m_lastViewStyle = ViewStyle::defaultViewStyle();
}

QString canvasConfigJson(int currentDisplay, double xCursor, double yCursor, double xCanvas,
    double yCanvas, double scale)
{
    // The ordered type writes the keys in the order they are set here.
    nlohmann::ordered_json canvas;
    canvas["xCursor"] = xCursor;
    canvas["yCursor"] = yCursor;
    canvas["xCanvas"] = xCanvas;
    canvas["yCanvas"] = yCanvas;
    canvas["scale"] = scale;
    canvas["currentDisplay"] = currentDisplay;
    return QString::fromStdString(canvas.dump());
}

QFuture<void> setCanvasConfig(PlatformFFI &ffi, const QUuid &sessionId, int currentDisplay,
    double xCursor, double yCursor, double xCanvas, double yCanvas, double scale)
{
    return ffi.sessionOps().sessionSetUiOption(sessionId, u"canvas"_s,
        canvasConfigJson(currentDisplay, xCursor, yCursor, xCanvas, yCanvas, scale));
}

QFuture<void> initializeCursorAndCanvas(FFI &ffi)
{
    // Places the cursor on the displays' origin, moves the peer's pointer there and centres
    // the picture.
    const std::optional<QRect> rect = ffi.canvasModel().displaysRect();
    // Without a usable rectangle the origin is (0, 0). The returned future is already finished.
    ffi.cursorModel().updateDisplayOrigin(rect ? rect->left() : 0, rect ? rect->top() : 0);
    return async::done();
}
