/// The page of one session tab until the session views of its kind exist: it says which peer it
/// is reaching and, for remote-desktop and camera sessions, paints the peer's picture on black
/// where the session's canvas places it (view style, scale, centring, panning), straight from
/// the session's image model.
#pragma once

#include <QPointer>
#include <QWidget>

class CanvasModel;
class ImageModel;
class InputModel;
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
    /// Keys go to the peer through the session's input model; every key counts as handled.
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void onImageChanged(const QRect &changed);
    /// Tells the canvas the view's size and pixel ratio and lets it place the picture again.
    void updateCanvasMetrics();
    /// Where the picture is drawn: placed by the canvas.
    QRectF pictureTarget() const;

    void forwardKey(QKeyEvent *event);

    QPointer<ImageModel> m_image;
    QPointer<CanvasModel> m_canvas;
    QPointer<InputModel> m_input;
    QLabel *m_waiting;
};
