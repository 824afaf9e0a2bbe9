/*
 * Keeps the children of a session page sized and stacked. The constructor puts an event filter on
 * the page, so resizes are followed from the start; stacking begins with follow(), which brings
 * the image, the toolbar and a phase tracker. After that a phase change or a newly polished child
 * leads to restack(). A free function at the end gives a page the focus on a press.
 */
#include "SessionPageLayers.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>

#include "common/Logging.h"

SessionPageLayers::SessionPageLayers(QWidget &page, const QString &waitingText)
    : QObject(&page)
    , m_page(page)
    , m_waiting(new QLabel(waitingText, &page))
{
    m_waiting->setAlignment(Qt::AlignCenter);
    // The label covers the whole page, so without this it would take the mouse events meant for
    // the widgets beneath it.
    m_waiting->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = m_waiting->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_waiting->setPalette(palette);
    page.installEventFilter(this);
    layout();
}

void SessionPageLayers::follow(WindowContext &context, FFI &ffi, QWidget *image, QWidget *toolbar)
{
    m_image = image;
    m_toolbar = toolbar;
    // On a second call the old tracker goes together with its connection, so one phase change is
    // not handled twice.
    delete m_phases;
    m_phases = new SessionPhaseTracker(context, ffi, this);
    connect(m_phases, &SessionPhaseTracker::phaseChanged, this, &SessionPageLayers::onPhaseChanged);
    // The tracker works out its phase while it is constructed, before the connection above exists,
    // so that phase is applied by hand.
    onPhaseChanged(m_phases->phase());
    layout();
}

void SessionPageLayers::onPhaseChanged(Phase phase)
{
    m_waiting->setVisible(phase != Phase::imageReady);
    restack();
    m_page.update();
}

void SessionPageLayers::restack()
{
    if (!m_phases || m_restacking)
        return;
    // Raising a child polishes it again: the guard keeps that from coming back here.
    m_restacking = true;
    if (m_image)
        m_image->lower();
    if (m_toolbar)
        m_waiting->stackUnder(m_toolbar);
    if (phase() == Phase::waitingForImage) {
        if (m_toolbar)
            m_toolbar->raise();
    } else {
        for (QObject *child : m_page.children()) {
            auto *widget = qobject_cast<QWidget *>(child);
            if (widget && widget != m_image && widget != m_toolbar && widget != m_waiting)
                widget->raise();
        }
    }
    m_restacking = false;
}

void SessionPageLayers::layout()
{
    m_waiting->setGeometry(m_page.rect());
    if (m_image)
        m_image->setGeometry(m_page.rect());
}

bool SessionPageLayers::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_page) {
        // A child is polished when it is first shown, and a new child starts above its siblings,
        // so the order is set again then.
        if (event->type() == QEvent::ChildPolished)
            restack();
        else if (event->type() == QEvent::Resize)
            layout();
    }
    return QObject::eventFilter(watched, event);
}

// The mark is the caller's own variable, taken by reference, so clearing it here clears it there.
void takeFocusOnPointerDown(QWidget &page, bool &windowBlurred)
{
    if (windowBlurred) {
        qCWarning(lcSession) << "Unexpected status: onPointerDown is triggered while the remote "
                                "window is in blur status";
        windowBlurred = false;
    }
    if (!page.hasFocus())
        page.setFocus(Qt::MouseFocusReason);
}
