#include "ViewCameraPage.h"

#include <QChildEvent>
#include <QLabel>
#include <QPainter>

#include "app/WindowContext.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/input/InputModel.h"
#include "models/input/MouseInput.h"
#include "models/session/CursorModel.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/ImageModel.h"
#include "models/session/QualityMonitorModel.h"
#include "models/session/SessionController.h"
#include "models/session/SharedStates.h"
#include "models/session/TabSessionActions.h"
#include "models/session/TextureModel.h"
#include "models/window/StateGlobal.h"
#include "models/window/Translate.h"
#include "ui/dialogs/OverlayDialogManager.h"
#include "ui/dialogs/SessionDialogLayer.h"
#include "ui/pages/RemoteImageView.h"
#include "ui/pages/WindowEventHandlers.h"

using namespace Qt::StringLiterals;

ViewCameraPage::ViewCameraPage(WindowContext &context, SessionController &session, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_ffi(&session.ffi())
    , m_session(&session)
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

    const QPointer<ViewCameraPage> self(this);
    ffi.imageModel().addCallbackOnFirstImage([self](const QString &) {
        if (self)
            self->onFirstImage();
    });
    context.wakelock().enable(wakeLockKey());
    ffi.ffiModel().updateEventListener(ffi.sessionId(), m_peerId);
    (void)async::tolerant(ffi.qualityMonitorModel().checkShowQualityMonitor(ffi.sessionId()), this,
        "[View Camera Page] the quality monitor option:");

    WindowEventHandlers events;
    events.onFocus = [this] {
        m_windowBlurred = false;
        m_context.stateGlobal().setFocused(true);
    };
    events.onBlur = [this] {
        m_windowBlurred = true;
        clearFocus();
        m_context.stateGlobal().setFocused(false);
    };
    events.onMinimize = [this] { m_context.wakelock().disable(wakeLockKey()); };
    events.onRestore = [this] {
        m_windowBlurred = false;
        m_context.wakelock().enable(wakeLockKey());
    };
    events.onMaximize = [this] { m_context.wakelock().enable(wakeLockKey()); };
    listenToWindowEvents(context.nativeWindow(), this, std::move(events));

    onPhaseChanged(m_phases->phase());
    layoutChildren();
}

ViewCameraPage::~ViewCameraPage()
{
    // A tab handed to another window leaves its session running there.
    const bool closeSession = !m_session || m_session->closeSessionOnDispose();
    if (m_ffi) {
        qCDebug(lcSession).noquote()
            << u"VIEW CAMERA PAGE dispose session %1 %2"_s.arg(m_ffi->sessionIdText(), m_peerId);
        m_ffi->textureModel().onViewCameraPageDispose(closeSession);
        if (closeSession)
            m_ffi->inputModel().enterOrLeave(false);
        m_ffi->imageModel().disposeImage();
        m_ffi->cursorModel().disposeImages();
        if (auto *dialogs = dynamic_cast<SessionDialogLayer *>(&m_ffi->dialogManager()))
            dialogs->manager().dismissAll();
    }
    m_context.wakelock().disable(wakeLockKey());
    removeSharedStates(m_context.registry(), m_peerId);
}

FFI *ViewCameraPage::ffi() const
{
    return m_ffi;
}

QString ViewCameraPage::wakeLockKey() const
{
    return u"view-camera-"_s + QString::number(quintptr(this), 16);
}

void ViewCameraPage::onFirstImage()
{
    if (m_ffi)
        tabsession::refreshRecordingStatus(*m_ffi);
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
