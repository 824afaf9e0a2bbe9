/// The page of one camera tab: the peer's camera in an image view, the session toolbar over it
/// (without the keyboard menu) and the session's dialogs, stacked by the session's phase as on
/// the remote page. It is a view only:
/// no key reaches the peer, the pointer is reported as a hover position (never a click, a drag
/// or the wheel), touch sends no scale messages, no remote cursor is drawn and the pointer
/// keeps its default shape. The window's focus and minimizing follow as on the remote page
/// (focus flag, wake lock); moving or resizing the window changes nothing here. Its start and
/// end run through the remote page's lifecycle: when its tab was handed to another window, the
/// page goes without closing the core session. GUI thread.
#pragma once

#include <QPointer>
#include <QWidget>

#include "ui/pages/ImageListenerSlot.h"
#include "ui/pages/SessionPageLayers.h"

class FFI;
class RemoteImageView;
class RemoteToolbar;
class RemotePageLifecycle;
class SessionController;
class WindowContext;

class ViewCameraPage : public QWidget
{
    Q_OBJECT

public:
    using Phase = SessionPageLayers::Phase;
    using ImageListener = ImageListenerSlot::Listener;

    ViewCameraPage(WindowContext &context, SessionController &session, QWidget *parent = nullptr);
    ~ViewCameraPage() override;

    FFI *ffi() const;
    Phase phase() const { return m_layers->phase(); }
    RemoteImageView *imageView() const { return m_imageView; }
    RemoteToolbar *toolbar() const { return m_toolbar; }
    bool cursorOverImage() const { return m_cursorOverImage; }
    bool windowBlurred() const { return m_windowBlurred; }
    RemotePageLifecycle *lifecycle() const { return m_lifecycle; }

    /// The single listener (the toolbar's) told when the pointer enters or leaves the image.
    void setImageListener(const QString &key, ImageListener listener)
    {
        m_imageListener.set(key, std::move(listener));
    }
    void removeImageListener(const QString &key) { m_imageListener.remove(key); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void enterView();
    void leaveView(QPointF windowPosition);
    void onPointerDown();

    QPointer<FFI> m_ffi;
    const QString m_peerId;
    SessionPageLayers *m_layers; // child
    RemoteImageView *m_imageView = nullptr;
    RemoteToolbar *m_toolbar = nullptr; // child, deleted first
    bool m_windowBlurred = false;
    bool m_cursorOverImage = false;
    ImageListenerSlot m_imageListener;
    RemotePageLifecycle *m_lifecycle = nullptr; // child
};
