#include "ViewCameraPage.h"

#include <QChildEvent>
#include <QLabel>
#include <QPainter>

#include "app/WindowContext.h"
#include "common/Logging.h"
#include "models/input/MouseInput.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SessionController.h"
#include "models/session/SharedStates.h"
#include "models/window/Translate.h"
#include "ui/dialogs/OverlayDialogManager.h"
#include "ui/dialogs/SessionDialogLayer.h"
#include "ui/pages/RemoteImageView.h"
#include "ui/pages/RemotePageLifecycle.h"

using namespace Qt::StringLiterals;

ViewCameraPage::ViewCameraPage(WindowContext &context, SessionController &session, QWidget *parent)
    : QWidget(parent)
    , m_ffi(&session.ffi())
    , m_peerId(session.peerId())
    , m_phases(new SessionPhaseTracker(context, session.ffi(), this))
    , m_imageView(nullptr)
    , m_toolbar(nullptr)
    , m_waiting(new QLabel(this))
{
    setObjectName(u"viewCameraPage"_s);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The page takes the focus on a click, but no key of the camera window reaches the peer.
    setFocusPolicy(Qt::ClickFocus);
    m_waiting->setText(
        translate(context, u"Connecting to"_s) + u" "_s + session.peerId() + u" …"_s);
    m_waiting->setAlignment(Qt::AlignCenter);
    m_waiting->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = m_waiting->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_waiting->setPalette(palette);
    if (auto *dialogs = dynamic_cast<SessionDialogLayer *>(&session.ffi().dialogManager()))
        dialogs->manager().setOverlayState(this);

    initSharedStates(context.registry(), m_peerId);
    FFI &ffi = session.ffi();
    m_imageView = new RemoteImageView(context, ffi, m_peerId, this);
    m_imageView->lower();
    connect(m_imageView, &RemoteImageView::entered, this, &ViewCameraPage::enterView);
    connect(m_imageView, &RemoteImageView::left, this, &ViewCameraPage::leaveView);
    connect(m_imageView, &RemoteImageView::pointerDown, this, &ViewCameraPage::onPointerDown);
    connect(m_phases, &SessionPhaseTracker::phaseChanged, this, &ViewCameraPage::onPhaseChanged);
    onPhaseChanged(m_phases->phase());
    layoutChildren();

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

// --- Phases ---

void ViewCameraPage::onPhaseChanged(Phase phase)
{
    m_waiting->setVisible(phase != Phase::imageReady);
    restack();
    update();
}

void ViewCameraPage::restack()
{
    if (m_restacking)
        return;
    m_restacking = true;
    stackSessionPage(*this, m_imageView, m_waiting, m_toolbar, m_phases->phase());
    m_restacking = false;
}

void ViewCameraPage::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    if (event->type() == QEvent::ChildPolished)
        restack();
}

void ViewCameraPage::layoutChildren()
{
    m_waiting->setGeometry(rect());
    m_imageView->setGeometry(rect());
}

void ViewCameraPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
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
    if (m_ffi && m_ffi->ffiModel().keyboard())
        m_ffi->mouseInput().tryMoveEdgeOnExit(windowPosition);
    m_cursorOverImage = false;
    m_imageListener.call(false, "[View Camera Page]");
}

void ViewCameraPage::onPointerDown()
{
    if (m_windowBlurred) {
        qCWarning(lcSession) << "Unexpected status: onPointerDown is triggered while the remote "
                                "window is in blur status";
        m_windowBlurred = false;
    }
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
}
