/*
 * Carries a session page from start to disposal, keeping the wake lock, the keyboard focus and
 * relative mouse mode in step with the window's events. init() hooks up the first-image callback,
 * starts the session and posts the remaining set-up to the after-frame queue. Window events then
 * arrive through a table of handlers, a smaller one for cameras, and act on the page through the
 * facts callbacks. The first image brings the cursor, recording and shortcut set-up. dispose()
 * takes effect once and either closes the session or leaves it open for a hand-over.
 */
#include "RemotePageLifecycle.h"

#include <QUuid>
#include <QWidget>

#include "app/WindowContext.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/canvas/CanvasModel.h"
#include "models/cursor/CursorModel.h"
#include "models/frames/ImageModel.h"
#include "models/frames/QualityMonitorModel.h"
#include "models/frames/RecordingModel.h"
#include "models/frames/TextureModel.h"
#include "models/input/InputModel.h"
#include "models/input/MouseInput.h"
#include "models/keyboard/KbLayoutType.h"
#include "models/keyboard/KeyboardActionsState.h"
#include "models/keyboard/WaylandKeyboardMode.h"
#include "models/services/SessionWindowServices.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SessionController.h"
#include "models/session/SessionRequests.h"
#include "models/session/SharedStates.h"
#include "models/shortcuts/SessionShortcutActions.h"
#include "models/toolbar/KeyboardToggles.h"
#include "models/toolbar/ToolbarControls.h"
#include "models/toolbar/ToolbarShortcuts.h"
#include "models/toolbar/display/DisplayToolbarGroups.h"
#include "models/window/DesktopTabController.h"
#include "models/window/StateGlobal.h"
#include "models/window/Translate.h"
#include "ui/dialogs/OverlayDialogManager.h"
#include "ui/dialogs/SessionDialogLayer.h"
#include "ui/pages/RemotePage.h"
#include "ui/pages/lifecycle/AfterFrameQueue.h"
#include "ui/pages/lifecycle/LockCenterDebounce.h"
#include "ui/pages/lifecycle/SessionPageDisposal.h"
#include "ui/pages/lifecycle/WindowEventListeners.h"

using namespace Qt::StringLiterals;

namespace {

// The session's dialog manager need not be a SessionDialogLayer; the result is null then, and the
// caller skips its overlay step.
OverlayDialogManager *overlayOf(FFI &ffi)
{
    auto *layer = dynamic_cast<SessionDialogLayer *>(&ffi.dialogManager());
    return layer ? &layer->manager() : nullptr;
}

} // namespace

// Gathers state without starting anything; that is left to init(). The random wake-lock key gives
// each page a lock of its own, even when two pages show the same peer. The lock-centre debounce is
// handed relativeMode() to ask and the signal to emit.
RemotePageLifecycle::RemotePageLifecycle(
    QWidget &page, WindowContext &context, SessionController &session, PageFacts facts)
    : QObject(&page)
    , m_page(page)
    , m_context(context)
    , m_session(&session)
    , m_ffi(&session.ffi())
    , m_facts(std::move(facts))
    , m_peerId(session.peerId())
    , m_camera(session.kind() == WindowType::ViewCamera)
    , m_wakeLockKey(QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_afterFrame(new AfterFrameQueue(context.clock(), this))
    , m_lockCenter(new LockCenterDebounce(
          context.clock(), [this] { return relativeMode(); },
          [this] { Q_EMIT pointerLockCenterUpdateRequested(); }, this))
    , m_waylandKeyboardMode(new WaylandKeyboardMode(session.ffi(), this))
{
}

void RemotePageLifecycle::init()
{
    // Needs a live session: the page calls this from its constructor, with the session it was
    // given.
    FFI &ffi = *m_ffi;
    // The session object is made and registered under the peer id by the tab's session home.
    QPointer<RemotePageLifecycle> self(this);
    // Registered before start(), so that an early first image is not missed. The guarded pointer
    // covers an image that arrives after this object is gone.
    ffi.imageModel().addCallbackOnFirstImage([self](const QString &peerId) {
        if (self)
            self->onFirstImage(peerId);
    });
    if (!m_camera)
        ffi.canvasModel().initializeEdgeScrollFallback();
    m_session->start();
    // By the time this runs the session may have gone, hence the check. The callback given to
    // showLoading can outlive this object, so it captures a guarded session and the context
    // instead of this.
    m_afterFrame->post([this] {
        if (!m_ffi)
            return;
        QPointer<SessionController> session = m_session;
        WindowContext &context = m_context;
        m_ffi->dialogManager().showLoading(
            translate(context, u"Connecting..."_s), [session, &context] {
                // The dialogs go first, then the window is asked to close the connection. If the
                // session is already gone, just the second step happens.
                if (session)
                    session->ffi().dialogManager().dismissAll();
                context.sessionWindow().closeConnection();
            });
    });
    // The window events and dispose() use the same key, so minimizing releases the lock taken
    // here.
    m_context.wakelock().enable(m_wakeLockKey);
    ffi.ffiModel().updateEventListener(ffi.sessionId(), m_peerId);
    (void)ffi.qualityMonitorModel().checkShowQualityMonitor(ffi.sessionId());
    if (OverlayDialogManager *overlay = overlayOf(ffi))
        overlay->loadMobileActionsOverlayVisible();
    // A camera shows no remote cursor and knows no relative mouse or keyboard modes.
    if (!m_camera) {
        m_afterFrame->post([this] {
            if (!m_ffi)
                return;
            InstanceRegistry &registry = m_context.registry();
            ShowRemoteCursorState::set(
                registry, m_peerId, sessionrequests::toggleOption(*m_ffi, u"show-remote-cursor"_s));
            // The zoom state is set only if one is registered for this peer; find() may return
            // null.
            if (ObservableBool *zoom = PeerBoolOption::find(registry, m_peerId))
                zoom->setValue(sessionrequests::toggleOption(*m_ffi, u"zoom-cursor"_s));
        });
    }
    registerWindowEvents();
    // Posted because init() runs inside the page's constructor, and listeners should hear of the
    // tab once the page is complete.
    m_afterFrame->post([this] { reportTabSelected(); });
    if (m_camera)
        return;
    // Relative mode turned off with its clean-up: a pending lock-centre update is void.
    connect(&ffi.inputModel(), &InputModel::relativeMouseModeChanged, this, [this](bool on) {
        if (!on)
            m_lockCenter->cancel();
    });
    connect(&ffi.ffiModel(), &FfiModel::peerInfoChanged, this, &RemotePageLifecycle::onPeerInfo);
    // The info may already be there when the page joins a running session, and then no change
    // signal would announce it.
    if (ffi.ffiModel().peerInfo().isSet)
        onPeerInfo();
}

// Emits the controller's own signal with this page's key; the selection itself is not changed. A
// window without tabs does nothing.
void RemotePageLifecycle::reportTabSelected()
{
    if (DesktopTabController *tabs = m_context.tabController())
        Q_EMIT tabs->tabSelected(m_peerId);
}

void RemotePageLifecycle::onPeerInfo()
{
    // The signal alone does not prove that the info is set, so it is checked again before the
    // keyboard mode is normalized.
    if (m_ffi && m_ffi->ffiModel().peerInfo().isSet)
        (void)m_waylandKeyboardMode->normalizeIfNeeded();
}

// May still be called after dispose() while this object lives. The shortcut part is skipped then,
// as it would register handlers on a page being torn down.
void RemotePageLifecycle::onFirstImage(const QString &)
{
    if (!m_ffi)
        return;
    FFI &ffi = *m_ffi;
    if (!m_camera)
        ffi.canvasModel().activateLocalCursor();
    // A Mac OS peer maps our keys by layout: it must know once whether this keyboard is ISO.
    const QString peerPlatform = ffi.ffiModel().peerInfo().platform;
    if (KbLayoutType::of(ffi.context()).isChooserNeeded(peerPlatform)) {
        ffi.dialogManager().showKbLayoutTypeChooser(
            ffi, KbLayoutType::localPlatformFor(peerPlatform));
    }
    // The session may already be recording when this page gets its first image, so the model is
    // brought in line with what the session reports.
    ffi.recordingModel().updateStatus(sessionrequests::isRecording(ffi));
    // The camera has no toolbar controls of its own to register.
    if (m_disposed || m_camera)
        return;
    // Built for their side effect: the groups register their shortcut handlers.
    toolbarControls(m_context, m_peerId, ffi);
    // The page is held as a plain QWidget; one of another class passes a null toolbar state.
    const auto *remotePage = qobject_cast<RemotePage *>(&m_page);
    registerSessionShortcutActions(
        ffi, m_context.tabController(), remotePage ? remotePage->toolbarState() : nullptr);
    // The builders may run after the session or this object is gone, so they hold guarded pointers
    // and their own copy of the peer id.
    QPointer<FFI> session(&ffi);
    ToolbarGroupBuilders builders;
    builders.controls
        = [session, context = QPointer<WindowContext>(&m_context), peerId = m_peerId] {
              if (session && context)
                  toolbarControls(*context, peerId, *session);
              return async::done();
          };
    builders.keyboardToggles = [session] {
        if (session)
            toolbarKeyboardToggles(*session);
        return async::done();
    };
    // Adds to the same builders, so it has to come before they are handed on for registration.
    addDisplayGroupBuilders(builders, ffi, m_peerId);
    registerToolbarShortcuts(&m_page, ffi, builders);
}

void RemotePageLifecycle::registerWindowEvents()
{
    // The handlers below copy this helper, since they outlive the local variable.
    const auto wakeLock = [this](bool on) {
        if (on)
            m_context.wakelock().enable(m_wakeLockKey);
        else
            m_context.wakelock().disable(m_wakeLockKey);
    };
    WindowEventTable table = m_camera
        ? cameraWindowEvents()
        : WindowEventTable {
            {WindowEvent::focus, [this] { onWindowFocus(); }},
            {WindowEvent::blur, [this] { onWindowBlur(); }},
            {WindowEvent::minimize,
                [this, wakeLock] {
                    wakeLock(false);
                    // Relative mode is told that the window lost focus, but the blurred flag is
                    // left to the blur event.
                    if (relativeMode())
                        Q_EMIT relativeModeWindowFocusChanged(false);
                }},
            {WindowEvent::restore,
                [this, wakeLock] {
                    // Clears the flag without requesting focus; that is up to the focus event.
                    m_facts.setWindowBlurred(false);
                    wakeLock(true);
                    updatePointerLockCenterIfNeeded();
                }},
            {WindowEvent::maximize,
                [this, wakeLock] {
                    wakeLock(true);
                    updatePointerLockCenterIfNeeded();
                }},
            {WindowEvent::resize, [this] { updatePointerLockCenterIfNeeded(); }},
            {WindowEvent::move, [this] { updatePointerLockCenterIfNeeded(); }},
            // Entering or leaving full screen changes nothing on the page.
            {WindowEvent::enterFullScreen, {}},
            {WindowEvent::leaveFullScreen, {}},
        };
    // Registered under the page, the same key dispose() uses for removal. The handlers capture
    // this, so they have to be removed before this object goes.
    WindowEventListeners::of(m_context.registry(), &m_context).add(&m_page, std::move(table));
}

WindowEventTable RemotePageLifecycle::cameraWindowEvents()
{
    // The camera never takes the keyboard focus from a window event, and moving or resizing
    // the window changes nothing on it.
    return {
        {WindowEvent::focus,
            [this] {
                m_facts.setWindowBlurred(false);
                m_context.stateGlobal().setFocused(true);
            }},
        {WindowEvent::blur,
            [this] {
                m_facts.setWindowBlurred(true);
                // Hovering over the picture can still give a camera page the focus, so a blur has
                // to release it.
                m_facts.releaseFocus();
                m_context.stateGlobal().setFocused(false);
            }},
        {WindowEvent::minimize, [this] { m_context.wakelock().disable(m_wakeLockKey); }},
        {WindowEvent::restore,
            [this] {
                m_facts.setWindowBlurred(false);
                m_context.wakelock().enable(m_wakeLockKey);
            }},
        {WindowEvent::maximize, [this] { m_context.wakelock().enable(m_wakeLockKey); }},
        {WindowEvent::enterFullScreen, {}},
        {WindowEvent::leaveFullScreen, {}},
    };
}

// The page calls this at each showing, so the same window can be passed more than once.
void RemotePageLifecycle::watchWindow(QWidget *window)
{
    WindowEventListeners::of(m_context.registry(), &m_context).watch(window);
}

void RemotePageLifecycle::onWindowFocus()
{
    // Cleared before any focus request: with the flag still set, the page's focus handler would
    // report a leave and clear the new focus on the next turn.
    m_facts.setWindowBlurred(false);
    m_context.stateGlobal().setFocused(true);
    const bool canFocus = m_facts.windowsCanFocusRemoteInput();
    // Outside relative mode the window's focus passes to the page only while the pointer is over
    // the picture.
    if (m_facts.cursorOverImage() && canFocus && !m_facts.hasFocus())
        m_facts.requestFocus();
    // In relative mode the pointer's place does not count: focus is requested whenever the tab may
    // have it, and the signal goes out even when it may not.
    if (relativeMode()) {
        if (canFocus)
            m_facts.requestFocus();
        Q_EMIT relativeModeWindowFocusChanged(true);
    }
}

void RemotePageLifecycle::onWindowBlur()
{
    // Set before the release, so the focus-out handler this triggers already sees a blurred
    // window.
    m_facts.setWindowBlurred(true);
    m_facts.releaseFocus();
    m_context.stateGlobal().setFocused(false);
    if (relativeMode())
        Q_EMIT relativeModeWindowFocusChanged(false);
}

// The kind under which dispose() looks up whether the session is to be closed.
WindowType RemotePageLifecycle::pageKind() const
{
    return m_camera ? WindowType::ViewCamera : WindowType::RemoteDesktop;
}

// False once the session is gone, so late callers such as the debounce need no check of their own.
bool RemotePageLifecycle::relativeMode() const
{
    return m_ffi && m_ffi->inputModel().relativeMouseMode();
}

// Moves and resizes come in bursts; each one restarts the debounce, so the update is requested
// after they settle. Outside relative mode nothing is scheduled.
void RemotePageLifecycle::updatePointerLockCenterIfNeeded()
{
    if (relativeMode())
        m_lockCenter->restart();
}

void RemotePageLifecycle::dispose()
{
    if (m_disposed)
        return;
    // Set before the teardown, so a second call returns at once and a late first image registers
    // no shortcuts.
    m_disposed = true;
    const bool closeSession
        = CloseSessionOnDispose::of(m_context.registry(), &m_context, pageKind()).take(m_peerId);
    // The window listener and the wake lock belong to the window's context, so they have to be
    // released even when no session is left.
    if (!m_session || !m_ffi) {
        WindowEventListeners::of(m_context.registry(), &m_context).remove(&m_page);
        m_context.wakelock().disable(m_wakeLockKey);
        return;
    }
    FFI &ffi = *m_ffi;
    // Carries the wake-lock key and the listener, which the early return above releases directly.
    SessionPageDisposal disposal;
    disposal.peerId = m_peerId;
    disposal.closeSession = closeSession;
    disposal.wakeLockKey = m_wakeLockKey;
    disposal.listener = &m_page;
    // init() connected no input or peer-info signals for a camera, so there are none to cut.
    if (m_camera) {
        qCDebug(lcSession).noquote()
            << u"VIEW CAMERA PAGE dispose session "_s + ffi.sessionIdText() + u" "_s + m_peerId;
        ffi.textureModel().onViewCameraPageDispose(closeSession);
        (void)disposeSessionPage(m_context, *m_session, disposal);
        return;
    }
    qCDebug(lcSession).noquote() << u"REMOTE PAGE dispose session "_s + ffi.sessionIdText() + u" "_s
            + m_peerId;
    // Repeats what leaving the picture does, since a page closed under the pointer may get no
    // leave signal.
    ffi.mouseInput().hostStopSystemKeyPropagate(true);
    // A pending update would otherwise emit its signal for a page that is going away.
    m_lockCenter->cancel();
    // Cut by hand because this object lives until the page deletes its children, while a session
    // handed over can go on emitting.
    disconnect(&ffi.ffiModel(), nullptr, this, nullptr);
    disconnect(&ffi.inputModel(), nullptr, this, nullptr);
    ffi.textureModel().onRemotePageDispose(closeSession);

    // The callback may run after this object is gone, so it captures a copy of the id and the
    // context, which has to outlive it.
    const QString sessionId = ffi.sessionIdText();
    WindowContext &context = m_context;
    disposal.beforeClose = [closeSession, sessionId, &context] {
        // The Wayland consent goes with a closed session; a handed-over one keeps it.
        if (closeSession) {
            KeyboardActionsState::of(context.registry(), &context)
                .clearWaylandKeyboardPromptSuppressedForConnection(sessionId);
        }
    };
    (void)disposeSessionPage(m_context, *m_session, disposal);
}
