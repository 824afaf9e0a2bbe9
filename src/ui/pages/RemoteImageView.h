/// The image area of a remote session: paints the peer's picture where the canvas places it
/// (from the decoded frame the image model holds, or from the displays' textures), the peer's
/// cursor over it, and hands every pointer event over it to the session's mouse input. A picture
/// larger than the view gets scroll bars (scroll styles other than scrollauto); the local
/// pointer over the picture takes the peer's cursor shape, hides, or shows the forbidden sign.
/// A camera view draws no remote cursor and keeps the default pointer. Owned by the session
/// page; GUI thread.
#pragma once

#include <QPointer>
#include <QWidget>

class CanvasModel;
class ImageScrollBars;
class CursorModel;
class FFI;
class ImageModel;
class MouseInput;
class ObservableBool;
class TouchRegion;
class ViewStyleUpdater;
class WindowContext;
struct PointerEvent;

class RemoteImageView : public QWidget
{
    Q_OBJECT

public:
    RemoteImageView(
        WindowContext &context, FFI &ffi, const QString &peerId, QWidget *parent = nullptr);

    /// A window point (what the mouse input maps) for a point of this view.
    QPointF toWindow(QPointF local) const;

    /// The pointer is over the picture itself (not its centring margins).
    bool cursorOverImage() const;
    /// A camera view reports a hovering pointer to the input model at this window point: the
    /// event's, with a y above the top raised to 0.
    static QPointF cameraHoverPoint(QPointF windowPosition);
    /// The scroll bars of a picture larger than the view.
    ImageScrollBars &scrollBars() const { return *m_scrollBars; }
    /// Where the picture's top-left corner stands: the canvas offset, or for a scrolled layout
    /// the scroll position.
    QPointF pictureOffset() const;

Q_SIGNALS:
    /// The local pointer entered the picture.
    void entered();
    /// It left, last seen at `windowPosition`.
    void left(QPointF windowPosition);
    /// A button went down over the picture; sent before the mouse input handles the press.
    void pointerDown();

protected:
    /// Touch events go to the touch layer.
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void onImageChanged(const QRect &changed);
    void paintPicture(QPainter &painter);
    void paintTextures(QPainter &painter, QPointF offset);
    void paintCursor(QPainter &painter);
    bool scrolledLayout() const;
    QSizeF contentSize() const;
    void updateScrollLayout();
    /// Sets the local pointer's shape from the session's state.
    void updatePointerShape();
    /// Follows the scale of the display under the pointer (Linux peers, all displays in view).
    void trackCursorDisplay(QPointF local);
    bool isCamera() const;
    bool textureMode() const;
    PointerEvent pointerEvent(const QMouseEvent &event) const;
    /// Repaints as `state` changes; returns it.
    ObservableBool *watch(ObservableBool *state);

    WindowContext &m_context;
    QPointer<FFI> m_ffi;
    QPointer<ImageModel> m_image;
    QPointer<CanvasModel> m_canvas;
    QPointer<CursorModel> m_cursor;
    QPointer<MouseInput> m_input;
    QPointer<ObservableBool> m_showCursor;
    QPointer<ObservableBool> m_cursorMoved;
    QPointer<ObservableBool> m_zoomCursor;
    QPointer<ObservableBool> m_keyboardEnabled;
    bool m_hovered = false;
    QPointF m_lastLocal;
    double m_cursorDisplayScale = 1;
    QSize m_pictureSize; ///< of the picture last drawn, to repaint all when it changes
    ViewStyleUpdater *m_viewStyle;
    TouchRegion *m_touch;
    ImageScrollBars *m_scrollBars;
    QPointF m_lastWindowPosition;
};
