/*
 * Shows the peer's screen and turns local pointer activity into input for the peer. Model signals
 * bring the scroll layout and pointer shape up to date and request a repaint; paintEvent() then
 * draws the picture, from the decoded image or from textures, and the remote cursor above it.
 * Painting and hit testing share pictureOffset(), which takes the position from the scroll bars
 * when they are in use and otherwise from the canvas. Mouse and wheel handlers record the hover
 * position first, since cursorOverImage() depends on it, and then forward the event to the mouse
 * input. For a camera session clicks, wheel and cursor drawing are left out.
 */
#include "RemoteImageView.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTouchEvent>
#include <QWheelEvent>

#include "app/WindowContext.h"
#include "common/Observable.h"
#include "models/canvas/CanvasModel.h"
#include "models/canvas/ViewStyle.h"
#include "models/cursor/CursorModel.h"
#include "models/cursor/CustomCursor.h"
#include "models/cursor/WindowCursors.h"
#include "models/frames/ImageModel.h"
#include "models/frames/PixelbufferTexture.h"
#include "models/frames/TextureModel.h"
#include "models/input/InputModel.h"
#include "models/input/MouseInput.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SharedStates.h"
#include "ui/pages/CursorPaint.h"
#include "ui/pages/ImagePainter.h"
#include "ui/pages/ImageScrollBars.h"
#include "ui/pages/TouchRegion.h"
#include "ui/pages/ViewStyleUpdater.h"

using namespace Qt::StringLiterals;

namespace {

/// The event bits of the buttons the remote image knows.
constexpr int kPointerButtonBits = 0x1F;

// Mouse events that Qt synthesized, for example from an unhandled touch, count as touch. A real
// one is classified by its device, or as a mouse when it names none.
PointerKind kindOf(const QMouseEvent &event)
{
    if (event.source() != Qt::MouseEventNotSynthesized)
        return PointerKind::touch;
    return event.pointingDevice() ? pointerKindOf(*event.pointingDevice()) : PointerKind::mouse;
}

} // namespace

RemoteImageView::RemoteImageView(
    WindowContext &context, FFI &ffi, const QString &peerId, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_ffi(&ffi)
    , m_image(&ffi.imageModel())
    , m_canvas(&ffi.canvasModel())
    , m_cursor(&ffi.cursorModel())
    , m_input(&ffi.mouseInput())
    , m_viewStyle(new ViewStyleUpdater(
          context.clock(), ffi.canvasModel(), [image = m_image] { return image && image->image(); },
          this))
    , m_touch(new TouchRegion(context.clock(), ffi, ffi.connType() == ConnType::viewCamera, this))
    , m_scrollBars(
          new ImageScrollBars(*this, ffi.canvasModel(), [this] { return cursorOverImage(); }))
{
    setObjectName(u"remoteImage"_s);
    // Qt delivers touch events to event() only with this attribute; otherwise they would arrive as
    // synthesized mouse events.
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Qt then skips erasing the background, which obliges paintEvent() to cover the whole exposed
    // area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves arrive only while a button is held, and hovering would reach neither
    // the peer nor the pointer shape.
    setMouseTracking(true);
    connect(m_image, &ImageModel::imageChanged, this, &RemoteImageView::onImageChanged);
    connect(m_image, &ImageModel::useTextureRenderChanged, this, qOverload<>(&QWidget::update));
    // The scroll layout goes first, because the pointer shape depends on where the picture now
    // stands.
    connect(m_canvas, &CanvasModel::canvasChanged, this, [this] {
        updateScrollLayout();
        updatePointerShape();
        update();
    });
    connect(m_cursor, &CursorModel::changed, this, [this] {
        updatePointerShape();
        update();
    });
    connect(
        &ffi.textureModel(), &TextureModel::frameAvailable, this, qOverload<>(&QWidget::update));
    connect(&ffi.ffiModel(), &FfiModel::changed, this, [this] {
        updateScrollLayout();
        updatePointerShape();
        update();
    });
    connect(&ffi.inputModel(), &InputModel::relativeMouseModeChanged, this,
        &RemoteImageView::updatePointerShape);
    connect(m_scrollBars, &ImageScrollBars::scrolled, this, qOverload<>(&QWidget::update));
    // The page registers the peer's states before it makes this view and removes them after.
    const InstanceRegistry &registry = context.registry();
    m_showCursor = watch(ShowRemoteCursorState::find(registry, peerId));
    m_cursorMoved = watch(RemoteCursorMovedState::find(registry, peerId));
    m_zoomCursor = watch(PeerBoolOption::find(registry, peerId));
    m_keyboardEnabled = watch(KeyboardEnabledState::find(registry, peerId));
}

bool RemoteImageView::isCamera() const
{
    return m_ffi && m_ffi->connType() == ConnType::viewCamera;
}

// Accepts null and returns its argument, so the constructor can look up, subscribe to and store a
// state in one expression. A missing state just brings no updates.
ObservableBool *RemoteImageView::watch(ObservableBool *state)
{
    if (state) {
        connect(state, &ObservableBool::valueChanged, this, [this] {
            updatePointerShape();
            update();
        });
    }
    return state;
}

// Adds the canvas's distances from the window's edges: with 1 on the left and 29 at the top, local
// (10, 10) becomes (11, 39). Without a canvas the point is returned unchanged.
QPointF RemoteImageView::toWindow(QPointF local) const
{
    if (!m_canvas)
        return local;
    return local + QPointF(m_canvas->leftToEdge(), m_canvas->topToEdge());
}

void RemoteImageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The view style hears of the new size first, as it works on the canvas whose scale the scroll
    // layout then reads. The second call is needed even if the canvas reports no change, because
    // the bars are placed by the widget's size.
    m_viewStyle->layout(QSizeF(size()), devicePixelRatioF());
    updateScrollLayout();
}

void RemoteImageView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Moving to another screen may change the pixel ratio.
    if (event->type() == QEvent::ScreenChangeInternal)
        m_viewStyle->layout(QSizeF(size()), devicePixelRatioF());
}

bool RemoteImageView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        // A touch that the region does not take falls through to QWidget, after which Qt can
        // synthesize mouse events from it; kindOf() still reports those as touch.
        if (m_touch->handle(*static_cast<QTouchEvent *>(event))) {
            event->accept();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

// --- Painting ---

bool RemoteImageView::textureMode() const
{
    // All displays together are always drawn from their textures.
    return (m_image && m_image->useTextureRender())
        || (m_ffi && m_ffi->ffiModel().currentDisplay() == -1);
}

// Decides who places the picture: the scroll bars when it overflows under a style other than
// scrollauto, else the canvas offset.
bool RemoteImageView::scrolledLayout() const
{
    return m_canvas && m_canvas->imageOverflow()
        && m_canvas->scrollStyle() != ScrollStyle::scrollauto;
}

// Size of the picture in view pixels: a 1920 by 1080 display at scale 0.5 gives 960 by 540. The
// canvas must be alive, which the callers check.
QSizeF RemoteImageView::contentSize() const
{
    const double s = m_canvas->scale();
    return {m_canvas->getDisplayWidth() * s, m_canvas->getDisplayHeight() * s};
}

// Top-left corner of the picture in view coordinates. The picture's painting, hit testing, partial
// repaints and the display lookup all use it, so a change to the placement belongs here.
QPointF RemoteImageView::pictureOffset() const
{
    if (!m_canvas)
        return {};
    if (!scrolledLayout())
        return {m_canvas->x(), m_canvas->y()};
    return m_scrollBars->contentOffset();
}

void RemoteImageView::updateScrollLayout()
{
    if (m_canvas)
        m_scrollBars->layout(contentSize(), scrolledLayout());
}

// The last position stays stored after the pointer has left, so it counts only while m_hovered is
// set. The scroll bars ask this too when deciding whether to swallow a wheel event.
bool RemoteImageView::cursorOverImage() const
{
    if (!m_hovered || !m_canvas)
        return false;
    return QRectF(pictureOffset(), contentSize()).contains(m_lastLocal);
}

// Works in two steps: pointerShape() picks the kind of pointer from the session's state, and
// inherit or hidden finish at once. The remaining kinds need a bitmap, whose scale is worked out
// from the canvas, the displays and the screen's pixel ratio. It must run again whenever one of
// these inputs changes, which is why so many signals lead here.
void RemoteImageView::updatePointerShape()
{
    // A camera view keeps the default pointer.
    if (!m_ffi || !m_canvas || !m_cursor || isCamera())
        return;
    const FfiModel &model = m_ffi->ffiModel();
    PointerShapeInput shapeIn;
    shapeIn.cursorOverImage = cursorOverImage();
    shapeIn.cursorEmbedded = model.peerInfo().cursorEmbedded();
    shapeIn.relativeMouseMode = m_ffi->inputModel().relativeMouseMode();
    // A missing keyboard state counts as enabled, whereas the missing states below and the
    // cursor-moved one count as false.
    shapeIn.keyboardEnabled = !m_keyboardEnabled || m_keyboardEnabled->value();
    shapeIn.remoteCursorMoved = m_cursorMoved && m_cursorMoved->value();
    const PointerShape shape = pointerShape(shapeIn);
    if (shape == PointerShape::inherit) {
        unsetCursor();
        return;
    }
    if (shape == PointerShape::hidden) {
        setCursor(Qt::BlankCursor);
        return;
    }
    CursorScaleInput scaleIn;
    scaleIn.platform = model.peerInfo().platform;
    scaleIn.zoomCursor = m_zoomCursor && m_zoomCursor->value();
    scaleIn.viewStyle = m_canvas->lastViewStyle().style;
    scaleIn.canvasScale = m_canvas->scale();
    scaleIn.devicePixelRatio = devicePixelRatioF();
    scaleIn.allDisplays = model.peerInfo().currentDisplay == -1;
    for (const PeerInfo::Display &display : model.peerInfo().getCurDisplays())
        scaleIn.currentDisplayScales.append(display.scale);
    // With several displays shown together no single display scale applies, so
    // trackCursorDisplay() remembers that of the display under the pointer.
    scaleIn.cursorDisplayScale = m_cursorDisplayScale;
    const double scale = desktopCursorScale(scaleIn);

    WindowCursors &cursors = WindowCursors::of(m_context);
    CursorDataPtr data;
    // Until the peer has sent a cursor, the predefined default one stands in for it.
    if (shape == PointerShape::forbidden)
        data = cursors.preForbiddenCursor().cursorData;
    else
        data = m_cursor->currentCursorData() ? m_cursor->currentCursorData()
                                             : cursors.preDefaultCursor().cursorData;
    // If no cursor can be built from the data, the widget goes back to the inherited pointer
    // instead of keeping an outdated one.
    if (const std::optional<QCursor> cursor = buildCursorOfCache(*m_cursor, data, scale))
        setCursor(*cursor);
    else
        unsetCursor();
}

// Finds the display under the pointer and remembers its scale for the cursor bitmap. This matters
// only for a Linux peer with all displays shown, as other cases return early.
void RemoteImageView::trackCursorDisplay(QPointF local)
{
    if (!m_ffi || !m_canvas || isCamera())
        return;
    const PeerInfo &peer = m_ffi->ffiModel().peerInfo();
    const std::optional<QRect> rect = m_canvas->displaysRect();
    if (peer.platform != "Linux"_L1 || peer.currentDisplay != -1 || !rect)
        return;
    const double s = m_canvas->scale();
    // Written as a negation so that NaN is refused along with zero and negative scales before the
    // division.
    if (!(s > 0))
        return;
    // Undoes the picture's placement, then its scale, then the origin of the displays. With offset
    // (100, 0), scale 0.5 and origin (-1920, 0), local (600, 200) becomes (1000, 400) and then
    // (-920, 400), a point on the display left of zero.
    const QPointF remote = (local - pictureOffset()) / s + QPointF(rect->topLeft());
    for (const PeerInfo::Display &display : peer.displays) {
        if (QRectF(display.x, display.y, display.width, display.height).contains(remote)) {
            const double scale = std::max(display.scale, 1.0);
            // Moves come in quickly, so the cursor is rebuilt only when the scale differs. A point
            // on no display keeps the last scale.
            if (scale != m_cursorDisplayScale) {
                m_cursorDisplayScale = scale;
                updatePointerShape();
            }
            return;
        }
    }
}

void RemoteImageView::onImageChanged(const QRect &changed)
{
    // Without an image and canvas, or when textures are drawn, the changed rectangle cannot be
    // mapped to the view, so everything is repainted.
    if (!m_image || !m_image->image() || !m_canvas || textureMode()) {
        update();
        return;
    }
    // Only the part of the picture that changed, widened by a pixel for the smoothing.
    const double scale = m_canvas->scale();
    // Maps image pixels to view pixels. At scale 0.5 and offset (10, 20), a 200 by 100 change at
    // (100, 40) covers 100 by 50 at (60, 40), and the update below asks for 102 by 52 at (59, 39).
    const QRectF mapped(
        pictureOffset() + QPointF(changed.topLeft()) * scale, QSizeF(changed.size()) * scale);
    update(mapped.toAlignedRect().adjusted(-1, -1, 1, 1));
}

void RemoteImageView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    // Comes before the early return, so the view is black rather than undefined while there is no
    // peer information, and black remains around a picture smaller than the view.
    painter.fillRect(rect(), Qt::black);
    if (!m_ffi || !m_canvas || !m_ffi->ffiModel().peerInfo().isSet || width() <= 0 || height() <= 0)
        return;
    paintPicture(painter);
    if (!isCamera())
        paintCursor(painter);
}

void RemoteImageView::paintPicture(QPainter &painter)
{
    const QPointF offset = pictureOffset();
    if (textureMode()) {
        paintTextures(painter, offset);
        return;
    }
    const QImage *image = m_image ? m_image->image() : nullptr;
    if (!image)
        return;
    const PeerInfo &peer = m_ffi->ffiModel().peerInfo();
    // The decoded image is sized by the first display's scale; with no displays known, the canvas
    // scale is used alone.
    const double s = peer.displays.isEmpty()
        ? m_canvas->scale()
        : displayPaintScale(m_canvas->scale(), peer.displays.first().scale, peer.platform);
    // paintScaledImage() places the image in scaled coordinates, so the offset is divided first:
    // 100 at scale 0.5 is passed as 200 and lands on 100 again. A scale of zero makes these
    // divisions infinite or NaN, and the function then draws nothing.
    paintScaledImage(painter, *image, offset.x() / s, offset.y() / s, s);
}

// Draws the displays separately, relative to the top-left corner of the rectangle around them, so
// a negative display origin still lands inside the picture.
void RemoteImageView::paintTextures(QPainter &painter, QPointF offset)
{
    const std::optional<QRect> rect = m_canvas->displaysRect();
    if (!rect)
        return;
    const PeerInfo &peer = m_ffi->ffiModel().peerInfo();
    const double s = m_canvas->scale();
    TextureModel &textures = m_ffi->textureModel();
    const auto paintDisplay = [&](int index, int textureIndex) {
        const QRect display = peer.displays[index].rect();
        // Keeps neighbours side by side on a scaled Linux peer. A display 3840 pixels wide with
        // scale 2, at canvas scale 0.5, gets e = 0.25 and is drawn 960 wide; the next one,
        // starting at 1920, is placed at 1920 * 0.5 = 960.
        const double e = displayPaintScale(s, peer.displays[index].scale, peer.platform);
        // Positions use the canvas scale; sizes the display's own.
        const QPointF at((display.x() - rect->left()) * s + offset.x(),
            (display.y() - rect->top()) * s + offset.y());
        const TextureModel::Control &control = textures.ensureControl(textureIndex);
        // A display that has no texture stays black from the background fill.
        if (const PixelbufferTexture *texture = textures.pixelbufferTexture(control.textureId)) {
            texture->withFrame([&](const QImage &frame) {
                painter.save();
                painter.translate(at);
                // The original style shows the frame without smoothing, so its pixels stay sharp.
                const bool original = m_canvas->lastViewStyle().style == ViewStyle::kOriginal;
                painter.setRenderHint(QPainter::SmoothPixmapTransform, !original);
                painter.drawImage(QRectF(0, 0, display.width() * e, display.height() * e), frame);
                painter.restore();
            });
        }
    };
    // Here -1 means all displays, with the display's index doubling as its texture index. An index
    // outside the list, as may occur while displays change, paints nothing.
    if (peer.currentDisplay == -1) {
        for (int i = 0; i < peer.displays.size(); ++i)
            paintDisplay(i, i);
    } else if (peer.currentDisplay >= 0 && peer.currentDisplay < peer.displays.size()) {
        paintDisplay(peer.currentDisplay, peer.currentDisplay);
    }
}

void RemoteImageView::paintCursor(QPainter &painter)
{
    // Needs both states present and true: the user wants the remote cursor shown, and it has
    // moved.
    if (!m_cursor || !m_showCursor || !m_cursorMoved || !m_showCursor->value()
        || !m_cursorMoved->value())
        return;
    QImage image = m_cursor->image();
    QPointF hotSpot(m_cursor->hotx(), m_cursor->hoty());
    if (image.isNull()) {
        image = WindowCursors::of(m_context).preDefaultCursor().image;
        // The hot spot read above belongs to the peer's cursor, so the substitute image uses its
        // own centre: (16, 16) for a 32 by 32 image.
        hotSpot = QPointF(image.width() / 2.0, image.height() / 2.0);
    }
    // Passes the raw canvas offset and the scroll fractions separately instead of pictureOffset();
    // cursorPaintPlacement() combines them for the current style, and an empty result means no
    // cursor is drawn.
    CursorPaintInput in;
    in.hotSpot = hotSpot;
    in.position = QPointF(m_cursor->x(), m_cursor->y());
    in.displayOrigin = QPointF(m_cursor->displayOriginX(), m_cursor->displayOriginY());
    in.canvasOffset = QPointF(m_canvas->x(), m_canvas->y());
    in.scale = m_canvas->scale();
    in.zoomCursor = m_zoomCursor && m_zoomCursor->value();
    in.originalStyle = m_canvas->lastViewStyle().style == ViewStyle::kOriginal;
    in.scrollbar = m_canvas->scrollStyle() == ScrollStyle::scrollbar;
    in.displaysRect = m_canvas->displaysRect();
    in.scrollX = m_canvas->scrollX();
    in.scrollY = m_canvas->scrollY();
    if (const std::optional<CursorPaintPlacement> at = cursorPaintPlacement(in))
        paintScaledImage(painter, image, at->x, at->y, at->scale);
}

// --- Pointer ---

PointerEvent RemoteImageView::pointerEvent(const QMouseEvent &event) const
{
    // Keeps the low five button bits, so left and right held together give 1 | 2 = 3. On a release
    // Qt has already taken the released button out, and the bits tell what is still held.
    return {kindOf(event), int(event.buttons().toInt()) & kPointerButtonBits,
        toWindow(event.position())};
}

// Raises a negative y to 0 and leaves x alone: (40, -3) becomes (40, 0).
QPointF RemoteImageView::cameraHoverPoint(QPointF windowPosition)
{
    return {windowPosition.x(), std::max(windowPosition.y(), 0.0)};
}

void RemoteImageView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    m_lastWindowPosition = toWindow(event->position());
    // Sent before the press is forwarded, so directly connected slots of the page run before the
    // peer's input.
    Q_EMIT pointerDown();
    // A camera takes no clicks: the press only tells the page.
    if (m_input && !isCamera())
        m_input->onPointDownImage(pointerEvent(*event));
}

void RemoteImageView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The peer counts its own double clicks: this is just the second press.
    mousePressEvent(event);
}

void RemoteImageView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (m_input && !isCamera())
        m_input->onPointUpImage(pointerEvent(*event));
}

void RemoteImageView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    m_lastWindowPosition = toWindow(event->position());
    // Must be read before the hover flag and position change, or entering and leaving the picture
    // could not be noticed.
    const bool wasOver = cursorOverImage();
    m_hovered = true;
    m_lastLocal = event->position();
    trackCursorDisplay(m_lastLocal);
    // The shape depends on being over the picture or not, so moves within either area skip the
    // rebuild.
    if (cursorOverImage() != wasOver)
        updatePointerShape();
    if (!m_input)
        return;
    const PointerEvent pointer = pointerEvent(*event);
    if (isCamera()) {
        // Hover only: a move with a button held is no drag on a camera.
        if (pointer.buttons == 0 && pointer.kind == PointerKind::mouse) {
            const QPointF at = cameraHoverPoint(pointer.position);
            m_input->handlePointerDevicePos(u"mouse", true, u"", at.x(), at.y());
        }
        return;
    }
    // A held button makes the move a drag, which the input handles apart from hovering.
    if (pointer.buttons != 0)
        m_input->onPointMoveImage(pointer);
    else
        m_input->onPointHoverImage(pointer);
}

void RemoteImageView::wheelEvent(QWheelEvent *event)
{
    event->accept();
    // Stored before the test below, which would otherwise judge the position of an earlier event.
    m_lastLocal = event->position();
    if (scrolledLayout() && !cursorOverImage()) {
        // Beside the picture the wheel scrolls it, as any scroll view would.
        QScrollBar *bar = std::abs(event->angleDelta().x()) > std::abs(event->angleDelta().y())
            ? m_scrollBars->horizontalBar()
            : m_scrollBars->verticalBar();
        // The event passes the scroll bars' filter on its way, which lets it through because the
        // pointer is not over the picture. A hidden bar has nothing to scroll, and the peer does
        // not get the event either.
        if (bar->isVisible())
            QCoreApplication::sendEvent(bar, event);
        return;
    }
    if (!m_input || isCamera())
        return;
    // Turning the wheel toward the user scrolls down: a positive delta, as the peer reads it.
    const QPointF delta = !event->pixelDelta().isNull() ? QPointF(event->pixelDelta())
                                                        : QPointF(event->angleDelta());
    // Qt reports a turn toward the user as negative, so an angle delta of -120 is sent as 120.
    // Pixel deltas, when the device supplies them, take precedence over angle steps.
    m_input->onPointerSignalImage(-delta);
}

void RemoteImageView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_lastWindowPosition = toWindow(event->position());
    // Flag and position are both set before the shape is computed, since the pointer may enter
    // directly over the picture.
    m_hovered = true;
    m_lastLocal = event->position();
    updatePointerShape();
    Q_EMIT entered();
}

void RemoteImageView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // Cleared first, so that updatePointerShape() no longer takes the stale position for a hover.
    m_hovered = false;
    updatePointerShape();
    // A leave event carries no position, so listeners get the last one recorded in window
    // coordinates.
    Q_EMIT left(m_lastWindowPosition);
}
