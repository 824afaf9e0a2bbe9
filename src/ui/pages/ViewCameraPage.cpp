#include "ViewCameraPage.h"

#include <QPainter>

#include "app/WindowContext.h"
#include "common/Links.h"
#include "common/Logging.h"
#include "models/input/MouseInput.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SessionController.h"
#include "models/session/SharedStates.h"
#include "models/toolbar/ToolbarState.h"
#include "models/window/Translate.h"
#include "ui/dialogs/OverlayDialogManager.h"
#include "ui/dialogs/SessionDialogLayer.h"
#include "ui/pages/RemoteImageView.h"
#include "ui/pages/RemotePageLifecycle.h"
#include "ui/pages/SessionPageLayers.h"
#include "ui/toolbar/frame/RemoteToolbar.h"

using namespace Qt::StringLiterals;

ViewCameraPage::ViewCameraPage(WindowContext &context, SessionController &session, QWidget *parent)
    : QWidget(parent)
    , m_ffi(&session.ffi())
    , m_peerId(session.peerId())
    , m_layers(new SessionPageLayers(*this,
          translate(context, u"Connecting to"_s) + u" "_s + peerIdForDisplay(session.peerId())
              + u" …"_s))
{
    setObjectName(u"viewCameraPage"_s);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The page takes the focus on a click, but no key of the camera window reaches the peer.
    setFocusPolicy(Qt::ClickFocus);
    if (auto *dialogs = dynamic_cast<SessionDialogLayer *>(&session.ffi().dialogManager()))
        dialogs->manager().setOverlayState(this);

    initSharedStates(context.registry(), m_peerId);
    FFI &ffi = session.ffi();
    m_imageView = new RemoteImageView(context, ffi, m_peerId, this);
    m_imageView->lower();
    connect(m_imageView, &RemoteImageView::entered, this, &ViewCameraPage::enterView);
    connect(m_imageView, &RemoteImageView::left, this, &ViewCameraPage::leaveView);
    connect(m_imageView, &RemoteImageView::pointerDown, this, &ViewCameraPage::onPointerDown);
    // The same toolbar as a remote page's; its keyboard menu needs a remote-control session.
    m_toolbar = new RemoteToolbar(
        context, m_peerId, ffi, ToolbarState::of(context, session),
        [this](const QString &key, ImageListener listener) {
            setImageListener(key, std::move(listener));
        },
        [this](const QString &key) { removeImageListener(key); }, this);
    m_layers->follow(context, ffi, m_imageView, m_toolbar);

    RemotePageLifecycle::PageFacts facts;
    facts.windowsCanFocusRemoteInput = [] { return false; };
    facts.cursorOverImage = [this] { return m_cursorOverImage; };
    facts.setWindowBlurred = [this](bool blurred) { m_windowBlurred = blurred; };
    facts.requestFocus = [] {};
    facts.releaseFocus = [this] { clearFocus(); };
    facts.hasFocus = [this] { return hasFocus(); };
    m_lifecycle = new RemotePageLifecycle(*this, context, session, std::move(facts));
    m_lifecycle->init();
}

ViewCameraPage::~ViewCameraPage()
{
    // The toolbar drops its image listener from the page's slot, which goes before children.
    delete m_toolbar;
    m_lifecycle->dispose();
}

FFI *ViewCameraPage::ffi() const
{
    return m_ffi;
}

void ViewCameraPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window is known once the page is shown in it.
    if (QWidget *top = window(); top != this)
        m_lifecycle->watchWindow(top);
}

void ViewCameraPage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Qt::black);
}

// --- Pointer over the image ---

void ViewCameraPage::enterView()
{
    // No edge scrolling and no keyboard focus: the camera only shows.
    m_cursorOverImage = true;
    m_imageListener.call(true, "[View Camera Page]");
}

void ViewCameraPage::leaveView(QPointF windowPosition)
{
    if (m_ffi && m_ffi->ffiModel().peerPermissions().keyboard())
        m_ffi->mouseInput().tryMoveEdgeOnExit(windowPosition);
    m_cursorOverImage = false;
    m_imageListener.call(false, "[View Camera Page]");
}

void ViewCameraPage::onPointerDown()
{
    takeFocusOnPointerDown(*this, m_windowBlurred);
}
