/// The life of a remote or camera page around its session object: the start order with the work
/// put off until after the first frame, the first-image work (chooser, recording status, toolbar
/// shortcuts), the Wayland keyboard mode, the page's reactions to its window's events with the
/// debounced relative-mouse lock centre, and the dispose order, which leaves the core session
/// open for a tab handed to another window. A camera page (a view only) goes the same way
/// without the remote cursor, the edge scrolling, the toolbar shortcuts, the relative mouse and
/// the keyboard modes, and it ignores window moves and resizes. Owned by its page. GUI thread.
#pragma once

#include <functional>

#include <QObject>
#include <QPointer>
#include <QString>

#include "common/WindowKinds.h"
#include "ui/pages/lifecycle/WindowEventListeners.h"

class AfterFrameQueue;
class FFI;
class LockCenterDebounce;
class QWidget;
class SessionController;
class WaylandKeyboardMode;
class WindowContext;

class RemotePageLifecycle : public QObject
{
    Q_OBJECT

public:
    /// What the page answers about itself.
    struct PageFacts {
        std::function<bool()> windowsCanFocusRemoteInput;
        std::function<bool()> cursorOverImage;
        std::function<void(bool)> setWindowBlurred;
        std::function<void()> requestFocus;
        std::function<void()> releaseFocus;
        std::function<bool()> hasFocus;
        /// No other widget of the window holds the keyboard focus (a dialog's field, say);
        /// unset for pages that take the focus only from the pointer.
        std::function<bool()> focusIsFree;
    };

    RemotePageLifecycle(
        QWidget &page, WindowContext &context, SessionController &session, PageFacts facts);

    /// The start, in order; run once by the page's constructor.
    void init();
    /// The end, in order; run once by the page's destructor.
    void dispose();

    AfterFrameQueue &afterFrame() { return *m_afterFrame; }
    WaylandKeyboardMode &waylandKeyboardMode() { return *m_waylandKeyboardMode; }
    LockCenterDebounce &lockCenter() { return *m_lockCenter; }
    /// The key this page holds the window's wake lock with.
    const QString &wakeLockKey() const { return m_wakeLockKey; }

    /// The page is shown in `window`: its events reach the page from now on, and an active
    /// window counts as one that just got the focus.
    void watchWindow(QWidget *window);

Q_SIGNALS:
    /// Relative mouse mode is on and the window settled after moves or resizes: the lock centre
    /// is to be read again (the relative mouse model follows this).
    void pointerLockCenterUpdateRequested();
    /// Relative mouse mode is on and the window gained or lost the focus (minimizing counts as
    /// losing it).
    void relativeModeWindowFocusChanged(bool focused);

private:
    void onFirstImage(const QString &peerId);
    void registerWindowEvents();
    WindowEventTable cameraWindowEvents();
    void reportTabSelected();
    /// The kind whose keep-session map this page reads.
    WindowType pageKind() const;
    void onWindowFocus();
    void onWindowBlur();
    bool relativeMode() const;
    void updatePointerLockCenterIfNeeded();
    void onPeerInfo();

    QWidget &m_page;
    WindowContext &m_context;
    QPointer<SessionController> m_session;
    QPointer<FFI> m_ffi;
    PageFacts m_facts;
    const QString m_peerId;
    const bool m_camera; ///< a camera page
    const QString m_wakeLockKey;
    AfterFrameQueue *m_afterFrame; // child
    LockCenterDebounce *m_lockCenter; // child
    WaylandKeyboardMode *m_waylandKeyboardMode; // child
    bool m_disposed = false;
};
