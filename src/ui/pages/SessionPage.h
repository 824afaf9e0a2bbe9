/// The page of one session tab until the session views of its kind exist: it says which peer it
/// is reaching and, for remote-desktop and camera sessions, paints the peer's picture on black
/// where the session's canvas places it (view style, scale, centring, panning), straight from
/// the session's image model.
#pragma once

#include <QPointer>
#include <QWidget>

class CanvasModel;
class ImageModel;
class QLabel;
class SessionController;
class WindowContext;

class SessionPage : public QWidget
{
    Q_OBJECT

public:
    SessionPage(WindowContext &context, SessionController &session, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void onImageChanged(const QRect &changed);
    /// Tells the canvas the view's size and pixel ratio and lets it place the picture again.
    void updateCanvasMetrics();
    /// Where the picture is drawn: placed by the canvas.
    QRectF pictureTarget() const;

    QPointer<ImageModel> m_image;
    QPointer<CanvasModel> m_canvas;
    QLabel *m_waiting;
};
