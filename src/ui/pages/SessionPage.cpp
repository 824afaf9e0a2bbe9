#include "SessionPage.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "app/WindowContext.h"
#include "models/input/InputModel.h"
#include "models/session/CanvasModel.h"
#include "models/session/FFI.h"
#include "models/session/ImageModel.h"
#include "models/session/SessionController.h"
#include "models/window/Translate.h"
#include "ui/dialogs/OverlayDialogManager.h"
#include "ui/dialogs/SessionDialogLayer.h"
#include "ui/pages/SessionKeys.h"

using namespace Qt::StringLiterals;

SessionPage::SessionPage(WindowContext &context, SessionController &session, QWidget *parent)
    : QWidget(parent)
    , m_image(&session.ffi().imageModel())
    , m_canvas(&session.ffi().canvasModel())
    , m_input(&session.ffi().inputModel())
    , m_waiting(new QLabel(this))
{
    setObjectName(u"sessionPage"_s);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    const SessionWindowKind *kind = sessionWindowKind(session.kind());
    const QString waiting = kind ? QLatin1StringView(kind->waitingText) : "Connecting to"_L1;
    m_waiting->setText(translate(context, waiting) + u" "_s + session.peerId() + u" …"_s);
    m_waiting->setAlignment(Qt::AlignCenter);
    QPalette palette = m_waiting->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_waiting->setPalette(palette);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_waiting);
    connect(m_image, &ImageModel::imageChanged, this, &SessionPage::onImageChanged);
    connect(m_canvas, &CanvasModel::canvasChanged, this, qOverload<>(&QWidget::update));
    // The session's dialogs show over its page rather than the whole window.
    if (auto *dialogs = dynamic_cast<SessionDialogLayer *>(&session.ffi().dialogManager()))
        dialogs->manager().setOverlayState(this);
}

void SessionPage::updateCanvasMetrics()
{
    if (!m_canvas)
        return;
    // The canvas takes the window and subtracts its tab bar and borders; handing it this
    // page's size with those edges added makes its view exactly this page.
    const QSizeF edges(m_canvas->leftToEdge() + m_canvas->rightToEdge(),
        m_canvas->topToEdge() + m_canvas->bottomToEdge());
    m_canvas->setWindowMetrics(QSizeF(size()) + edges, devicePixelRatioF());
    // Before the first picture the canvas is placed by the first frame itself.
    if (m_image && m_image->image())
        (void)m_canvas->updateViewStyle(false);
}

void SessionPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateCanvasMetrics();
}

void SessionPage::mouseMoveEvent(QMouseEvent *event)
{
    // A picture larger than the view follows the pointer, unless scroll views or edge
    // scrolling move it.
    if (m_canvas && m_image && m_image->image()
        && m_canvas->scrollStyle() == ScrollStyle::scrollauto)
        m_canvas->moveDesktopMouse(event->position().x(), event->position().y());
    QWidget::mouseMoveEvent(event);
}

QRectF SessionPage::pictureTarget() const
{
    if (!m_image || !m_image->image() || !m_canvas)
        return {};
    const QSizeF picture = m_image->image()->size();
    return QRectF(QPointF(m_canvas->x(), m_canvas->y()), picture * m_canvas->scale());
}

void SessionPage::onImageChanged(const QRect &changed)
{
    const bool waiting = !m_image || !m_image->image();
    if (waiting || !m_waiting->isHidden()) {
        m_waiting->setVisible(waiting);
        update();
        return;
    }
    // Only the part of the picture that changed, widened by a pixel for the smoothing.
    const QRectF target = pictureTarget();
    const double scale = m_canvas->scale();
    const QRectF mapped(
        target.topLeft() + QPointF(changed.topLeft()) * scale, QSizeF(changed.size()) * scale);
    update(mapped.toAlignedRect().adjusted(-1, -1, 1, 1));
}

void SessionPage::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.fillRect(rect(), Qt::black);
    const QRectF target = pictureTarget();
    if (target.isEmpty())
        return;
    // One picture pixel per device pixel needs no smoothing (and draws fastest).
    if (!qFuzzyCompare(m_canvas->scale() * devicePixelRatioF(), 1.0))
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, *m_image->image());
}

void SessionPage::forwardKey(QKeyEvent *event)
{
    if (m_input) {
        if (const std::optional<KeyEvent> key = sessionKeyEvent(*event))
            m_input->handleKeyEvent(*key);
    }
    event->accept();
}

void SessionPage::keyPressEvent(QKeyEvent *event)
{
    forwardKey(event);
}

void SessionPage::keyReleaseEvent(QKeyEvent *event)
{
    forwardKey(event);
}

void SessionPage::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (m_input)
        m_input->enterOrLeave(true);
}

void SessionPage::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    if (m_input)
        m_input->enterOrLeave(false);
}

bool SessionPage::focusNextPrevChild(bool)
{
    return false; // Tab belongs to the peer
}
