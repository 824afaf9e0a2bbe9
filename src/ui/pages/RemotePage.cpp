/*
 * Builds the page of one session tab and routes focus, keys and pointer entry between Qt and the
 * session's models. Kinds other than remote desktop and camera get just the phase layers; for them
 * the picture, toolbar and lifecycle pointers stay null. For the rest, the lifecycle works on the
 * page's focus state through callbacks and starts the session at the end of construction. Gaining
 * or losing focus tells the input model whether the page holds the keyboard, and key events are
 * forwarded from here. The flag m_windowBlurred, driven by window events, holds focus back while
 * the window is inactive.
 */
#include "RemotePage.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

#include "app/WindowContext.h"
#include "app/WindowHelpers.h"
#include "common/Clock.h"
#include "common/Links.h"
#include "common/Logging.h"
#include "models/canvas/CanvasModel.h"
#include "models/chat/ChatModel.h"
#include "models/input/InputModel.h"
#include "models/input/MouseInput.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SessionController.h"
#include "models/session/SharedStates.h"
#include "models/toolbar/ToolbarState.h"
#include "models/window/DesktopTabController.h"
#include "models/window/DraggablePositions.h"
#include "models/window/Translate.h"
#include "ui/chat/SessionChatOverlay.h"
#include "ui/dialogs/OverlayDialogManager.h"
#include "ui/dialogs/SessionDialogLayer.h"
#include "ui/pages/MobileActionsOverlay.h"
#include "ui/pages/RemoteImageView.h"
#include "ui/pages/RemotePageLifecycle.h"
#include "ui/pages/SessionKeys.h"
#include "ui/pages/SessionPageLayers.h"
#include "ui/toolbar/frame/RemoteToolbar.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The answer is fixed at construction in m_remote, which later decides whether keys and Tab go to
// the peer or to Qt's default handling.
bool isRemoteKind(WindowType kind)
{
    return kind == WindowType::RemoteDesktop || kind == WindowType::ViewCamera;
}

} // namespace

RemotePage::RemotePage(
    WindowContext &context, SessionController &session, QWidget *parent, ToolbarState *toolbarState)
    : QWidget(parent)
    , m_context(context)
    , m_ffi(&session.ffi())
    , m_peerId(session.peerId())
    , m_remote(isRemoteKind(session.kind()))
{
    setObjectName(u"sessionPage"_s);
    // Qt does not erase the background of an opaque widget, so paintEvent has to cover the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A kind without an entry here is shown as "Connecting to". Just that phrase is translated;
    // the peer id and the ellipsis are appended afterwards.
    const SessionWindowKind *kind = sessionWindowKind(session.kind());
    const QString waiting = kind ? QLatin1StringView(kind->waitingText) : "Connecting to"_L1;
    m_layers = new SessionPageLayers(
        *this, translate(context, waiting) + u" "_s + peerIdForDisplay(session.peerId()) + u" …"_s);
    // The session's dialogs show over its page rather than the whole window.
    if (auto *dialogs = dynamic_cast<SessionDialogLayer *>(&session.ffi().dialogManager()))
        dialogs->manager().setOverlayState(this);
    if (!m_remote)
        return;

    initSharedStates(context.registry(), m_peerId);
    // The image area is the keyboard's focus scope: every key goes to the peer, Tab included.
    setFocusPolicy(Qt::StrongFocus);
    m_imageView = new RemoteImageView(context, session.ffi(), m_peerId, this);
    // Focus given to the view lands on the page, so hasFocus() and the key handlers here cover
    // both widgets.
    m_imageView->setFocusProxy(this);
    // Qt stacks later children on top; lowering the view keeps the picture beneath siblings
    // created before it.
    m_imageView->lower();
    m_toolbarState = toolbarState ? toolbarState : &ToolbarState::of(context, session);
    m_toolbar = new RemoteToolbar(
        context, m_peerId, session.ffi(), *m_toolbarState,
        [this](const QString &key, ImageListener listener) {
            setImageListener(key, std::move(listener));
        },
        [this](const QString &key) { removeImageListener(key); }, this);
    connect(m_imageView, &RemoteImageView::entered, this, &RemotePage::enterView);
    connect(m_imageView, &RemoteImageView::left, this, &RemotePage::leaveView);
    connect(m_imageView, &RemoteImageView::pointerDown, this, &RemotePage::onPointerDown);
    m_layers->follow(context, session.ffi(), m_imageView, m_toolbar);
    // The picture came and the connection's dialogs went: an active window's keys go to the
    // peer without the pointer having to visit the picture first.
    connect(m_layers->phases(), &SessionPhaseTracker::phaseChanged, this, [this](Phase phase) {
        if (phase == Phase::imageReady)
            takeFocusIfFree();
    });
    buildMobileActionBar();
    // The session's chat shows in a window over the page; a message brings a minimized
    // window back.
    if (auto *chat = qobject_cast<ChatModel *>(session.ffi().chatModel())) {
        new SessionChatOverlay(context, *chat, *this);
        ChatModel::WindowHooks hooks;
        hooks.isMinimized = [this] { return window()->isMinimized(); };
        hooks.bringToFront = [&context] { windowOnTop(context, context.windowId()); };
        chat->setWindowHooks(std::move(hooks));
    }

    // These callbacks capture the page itself. That holds because the lifecycle is the page's
    // child and is disposed of in the page's destructor.
    RemotePageLifecycle::PageFacts facts;
    facts.windowsCanFocusRemoteInput = [this] { return windowsCanFocusRemoteInput(); };
    facts.cursorOverImage = [this] { return m_cursorOverImage; };
    facts.setWindowBlurred = [this](bool blurred) { m_windowBlurred = blurred; };
    facts.requestFocus = [this] { setFocus(Qt::ActiveWindowFocusReason); };
    // Clears just the page's own focus, so a dialog's field that has the keyboard keeps it.
    facts.releaseFocus = [this] {
        if (hasFocus())
            clearFocus();
    };
    facts.hasFocus = [this] { return hasFocus(); };
    facts.focusIsFree = [this] { return focusIsFree(); };
    m_lifecycle = new RemotePageLifecycle(*this, context, session, std::move(facts));
    // Starts the session, so it comes last, when the view, the toolbar state and m_lifecycle are
    // all in place.
    m_lifecycle->init();
}

RemotePage::~RemotePage()
{
    // The toolbar drops its image listener from the page's slot, which goes before children.
    delete m_toolbar;
    // Has to run here, while the page's members still exist; the lifecycle object itself is
    // deleted later, with the other children.
    if (m_lifecycle)
        m_lifecycle->dispose();
}

// Null once the session's object is gone, as m_ffi is a guarded pointer.
FFI *RemotePage::ffi() const
{
    return m_ffi;
}

void RemotePage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Qt::black);
}

// --- Pointer over the image ---

void RemotePage::enterView()
{
    if (!m_ffi)
        return;
    m_ffi->canvasModel().rearmEdgeScroll();
    m_ffi->mouseInput().hostStopSystemKeyPropagate(false);
    m_cursorOverImage = true;
    m_imageListener.call(true, "[RemotePage]");
    // Hovering over a blurred window takes no focus. The flag above is set all the same, so on a
    // remote-desktop page the window's focus event can request the focus later.
    if (!m_windowBlurred && windowsCanFocusRemoteInput() && !hasFocus())
        setFocus(Qt::MouseFocusReason);
}

void RemotePage::leaveView(QPointF windowPosition)
{
    if (!m_ffi)
        return;
    m_ffi->canvasModel().disableEdgeScroll();
    m_ffi->mouseInput().hostStopSystemKeyPropagate(true);
    // The edge move is tried only if the peer grants keyboard permission. It needs the passed
    // position because the pointer has already left.
    if (m_ffi->ffiModel().peerPermissions().keyboard())
        m_ffi->mouseInput().tryMoveEdgeOnExit(windowPosition);
    // Keyboard focus is not given up here: leaving the picture alone causes no focusOutEvent.
    m_cursorOverImage = false;
    m_imageListener.call(false, "[RemotePage]");
}

void RemotePage::onPointerDown()
{
    takeFocusOnPointerDown(*this, m_windowBlurred);
}

// --- Focus ---

bool RemotePage::isSelectedTab() const
{
    const DesktopTabController *tabs = m_context.tabController();
    if (!tabs)
        return true;
    const int index = tabs->selected();
    // An index outside the list counts as not selected: with 3 tabs, only 0 to 2 get as far as the
    // key comparison, and -1 gives false.
    return index >= 0 && index < tabs->length() && tabs->tabs().at(index).key == m_peerId;
}

bool RemotePage::windowsCanFocusRemoteInput() const
{
    return isSelectedTab() && !m_middleBlocked;
}

void RemotePage::buildMobileActionBar()
{
    // Without an overlay manager or a phase tracker no bar is made, and mobileActions() stays
    // null.
    OverlayDialogManager *dialogs = SessionDialogLayer::managerOf(*m_ffi);
    if (!dialogs || !m_layers->phases())
        return;
    m_mobileActions = new MobileActionsOverlay(*this, *m_ffi, *m_layers->phases(), *dialogs,
        m_context.draggablePositions().mobileActions());
}

bool RemotePage::focusIsFree() const
{
    // Free unless a widget of this page other than the page itself (a dialog's field) has it.
    const QWidget *focused = window()->focusWidget();
    // A visible line edit in a dialog on this page gives false. The same edit once hidden, or a
    // widget outside the page, gives true.
    return !focused || focused == this || !focused->isVisible() || !isAncestorOf(focused);
}

void RemotePage::takeFocusIfFree()
{
    if (window()->isActiveWindow() && !m_windowBlurred && windowsCanFocusRemoteInput()
        && !hasFocus() && focusIsFree())
        setFocus(Qt::OtherFocusReason);
}

void RemotePage::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    onFocusChange(true);
}

void RemotePage::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    onFocusChange(false);
}

void RemotePage::onFocusChange(bool hasFocus)
{
    qCDebug(lcInput).nospace() << "onFocusChange(window active:" << !m_windowBlurred << ") "
                               << hasFocus;
    if (!m_ffi)
        return;
    if (m_windowBlurred) {
        // The focus came while the window is not the active one: give it back next turn.
        QPointer<RemotePage> self(this);
        // Deferred so that the focus is not cleared while its own event is still being delivered.
        // Clearing it then brings a focusOutEvent and a second pass through here.
        m_context.clock().singleShot(0ms, this, [self] {
            if (self)
                self->clearFocus();
        });
    }
    // Focus gained in a blurred window is reported as a leave: true with m_windowBlurred set sends
    // false.
    m_ffi->inputModel().enterOrLeave(hasFocus && !m_windowBlurred);
}

// Runs at each showing, so the window passed on is the one the page is in now. A page that is its
// own top-level window is not watched.
void RemotePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window is known once the page is shown in it.
    if (QWidget *top = window(); m_lifecycle && top != this)
        m_lifecycle->watchWindow(top);
}

bool RemotePage::event(QEvent *event)
{
    // Accepting the override makes Qt deliver the key as an ordinary press instead of triggering a
    // matching shortcut.
    if (m_remote && event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void RemotePage::forwardKey(QKeyEvent *event)
{
    // Every key counts as handled, also one the input model sends nothing for.
    if (m_ffi) {
        if (const std::optional<KeyEvent> key = sessionKeyEvent(*event))
            m_ffi->inputModel().handleKeyEvent(*key);
    }
    // Keeps Qt from offering the key to the parent widget.
    event->accept();
}

void RemotePage::keyPressEvent(QKeyEvent *event)
{
    if (!m_remote) {
        QWidget::keyPressEvent(event);
        return;
    }
    forwardKey(event);
}

void RemotePage::keyReleaseEvent(QKeyEvent *event)
{
    if (!m_remote) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    forwardKey(event);
}

bool RemotePage::focusNextPrevChild(bool next)
{
    // False tells Qt that no focus move took place, so Tab and Shift+Tab go on to keyPressEvent
    // and are forwarded.
    return m_remote ? false : QWidget::focusNextPrevChild(next);
}
