/// The page of one session tab. For remote-desktop and camera sessions it is the
/// remote page body: the peer's picture and cursor in an image area that takes the keyboard focus
/// and hands pointer input to the session, a toolbar above it, and the session's dialogs, stacked
/// by the phase of the session (connecting, waiting for the first image, image ready). Other kinds
/// say which peer they are reaching until their own views exist. GUI thread.
#pragma once

#include <QPointer>
#include <QWidget>

#include "ui/pages/ImageListenerSlot.h"
#include "ui/pages/SessionPageLayers.h"

class FFI;
class MobileActionsOverlay;
class RemoteImageView;
class RemoteToolbar;
class RemotePageLifecycle;
class SessionController;
class ToolbarState;
class WindowContext;

class RemotePage : public QWidget
{
    Q_OBJECT

public:
    using Phase = SessionPageLayers::Phase;
    using ImageListener = ImageListenerSlot::Listener;

    /// A remote-desktop or camera page starts its session; without a toolbar state of the tab
    /// it makes one that lives with the tab's session home.
    RemotePage(WindowContext &context, SessionController &session, QWidget *parent = nullptr,
        ToolbarState *toolbarState = nullptr);
    ~RemotePage() override;

    FFI *ffi() const;
    Phase phase() const { return m_layers->phase(); }
    RemoteImageView *imageView() const { return m_imageView; }
    /// Null for pages of other kinds.
    RemoteToolbar *toolbar() const { return m_toolbar; }
    /// Null for pages of other kinds.
    MobileActionsOverlay *mobileActions() const { return m_mobileActions; }
    /// Null for pages of other kinds.
    ToolbarState *toolbarState() const { return m_toolbarState; }
    RemotePageLifecycle *lifecycle() const { return m_lifecycle; }

    /// The single listener (the toolbar's) told when the pointer enters or leaves the image;
    /// registering replaces the one before, removing needs the key it was registered with.
    void setImageListener(const QString &key, ImageListener listener)
    {
        m_imageListener.set(key, std::move(listener));
    }
    void removeImageListener(const QString &key) { m_imageListener.remove(key); }

    /// The tab of this page is the selected one (a window without tabs: always).
    bool isSelectedTab() const;
    /// The image may take the keyboard focus: its tab is selected and no chat window blocks it.
    bool windowsCanFocusRemoteInput() const;
    /// No other widget of the page (a dialog's field) holds the keyboard focus.
    bool focusIsFree() const;
    /// An active window whose keyboard nothing else holds gives it to the picture.
    void takeFocusIfFree();
    /// A chat window shown over the page blocks it.
    void setMiddleBlocked(bool blocked) { m_middleBlocked = blocked; }
    /// Privacy mode was toggled: its result dialog survives the next image-ready phase.
    void notePrivacyModeToggled()
    {
        if (SessionPhaseTracker *phases = m_layers->phases())
            phases->notePrivacyModeToggled();
    }

    /// The window lost (true) or regained the focus.
    void setWindowBlurred(bool blurred) { m_windowBlurred = blurred; }
    bool windowBlurred() const { return m_windowBlurred; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;
    /// Every key belongs to the peer: window shortcuts do not take them first.
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    /// Tab belongs to the peer too.
    bool focusNextPrevChild(bool next) override;

private:
    void enterView();
    void leaveView(QPointF windowPosition);
    void onPointerDown();
    void onFocusChange(bool hasFocus);
    void forwardKey(QKeyEvent *event);
    /// The action bar of a mobile peer (back, home, recent apps, hide).
    void buildMobileActionBar();

    WindowContext &m_context;
    QPointer<FFI> m_ffi;
    const QString m_peerId;
    const bool m_remote; ///< a remote-desktop or camera session
    RemoteImageView *m_imageView = nullptr;
    RemoteToolbar *m_toolbar = nullptr; // child, deleted first
    MobileActionsOverlay *m_mobileActions = nullptr; // child
    SessionPageLayers *m_layers = nullptr; // child
    bool m_windowBlurred = false;
    bool m_middleBlocked = false;
    bool m_cursorOverImage = false;
    ImageListenerSlot m_imageListener;
    ToolbarState *m_toolbarState = nullptr; // the tab's, lives with its session home
    RemotePageLifecycle *m_lifecycle = nullptr; // child
};
