/*
 * Turns pointer events into a few flags and paints the button from them. Enter and leave go
 * through setHovered(), which also starts or stops the tooltip's wait; showMessage() runs when
 * that wait ends. A left press sets m_pressed, and a left release inside the box then runs the tap
 * action. Having a tap action is what enables the button, so both the icon's colour and the hover
 * background depend on m_onTap.
 */
#include "ActionIcon.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "common/Clock.h"
#include "ui/theme/MyTheme.h"

using namespace std::chrono_literals;

namespace {

constexpr auto kTooltipWait = 1000ms;

} // namespace

ActionIcon::ActionIcon(IconPainter icon, Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_icon(std::move(icon))
    , m_tooltipWait(new Timer(clock, this))
{
    m_tooltipWait->setSingleShot(true);
    m_tooltipWait->setInterval(kTooltipWait);
    connect(m_tooltipWait, &Timer::timeout, this, &ActionIcon::showMessage);
    setFixedSize(m_boxSize, m_boxSize);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void ActionIcon::setMessage(const QString &message)
{
    m_message = message;
    setAccessibleName(message);
}

void ActionIcon::setIcon(IconPainter icon)
{
    m_icon = std::move(icon);
    update();
}

void ActionIcon::setOnTap(std::function<void()> onTap)
{
    m_onTap = std::move(onTap);
    // The tooltip's wait may still be running here; showMessage() checks m_hovered again and then
    // shows nothing.
    if (!m_onTap)
        m_hovered = false;
    update();
}

void ActionIcon::setOnTapDown(std::function<void(QPoint)> onTapDown)
{
    m_onTapDown = std::move(onTapDown);
}

void ActionIcon::setIsClose(bool isClose)
{
    m_isClose = isClose;
    update();
}

void ActionIcon::setSizes(int iconSize, int boxSize)
{
    m_iconSize = iconSize;
    m_boxSize = boxSize;
    setFixedSize(boxSize, boxSize);
    update();
}

QSize ActionIcon::sizeHint() const
{
    return {m_boxSize, m_boxSize};
}

QColor ActionIcon::iconColor() const
{
    // Tested first, so a disabled close button stays grey even under the pointer.
    if (!m_onTap)
        return QColor(Qt::gray);
    if (m_isClose && m_hovered)
        return QColor(Qt::white);
    return MyTheme::tabbar(this).closeColor;
}

bool ActionIcon::event(QEvent *event)
{
    // The tooltip follows its own one-second wait, not the application's.
    if (event->type() == QEvent::ToolTip)
        return true;
    return QWidget::event(event);
}

void ActionIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_hovered && m_onTap) {
        painter.fillRect(rect(),
            m_isClose ? QColor::fromRgba(kCloseHoverColor)
                      : MyTheme::tabbar(this).buttonHoverColor);
    }
    if (!m_icon)
        return;
    QRectF box(0, 0, m_iconSize, m_iconSize);
    // Centred in floating point: a 12 px icon in the 27 px box starts at 7.5, which whole numbers
    // could not express.
    box.moveCenter(QRectF(rect()).center());
    m_icon(painter, box, iconColor());
}

void ActionIcon::enterEvent(QEnterEvent *event)
{
    setHovered(true);
    QWidget::enterEvent(event);
}

void ActionIcon::leaveEvent(QEvent *event)
{
    setHovered(false);
    QWidget::leaveEvent(event);
}

void ActionIcon::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    // Hovering is tracked for a disabled button as well, so it can still show its tooltip.
    if (hovered && !m_message.isEmpty()) {
        m_tooltipWait->start();
    } else {
        m_tooltipWait->stop();
        QToolTip::hideText();
    }
    update();
}

void ActionIcon::showMessage()
{
    if (m_hovered && !m_message.isEmpty())
        QToolTip::showText(QCursor::pos(), m_message, this);
}

void ActionIcon::mousePressEvent(QMouseEvent *event)
{
    // Accepted either way, so a press here never starts dragging the window.
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    // A press before the second is over cancels the tooltip; it takes a new enter to start the
    // wait again.
    m_tooltipWait->stop();
    if (m_onTapDown)
        m_onTapDown(event->globalPosition().toPoint());
}

void ActionIcon::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // The press must have begun on this button, and sliding off before the release cancels the
    // tap.
    const bool tapped = m_pressed && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (tapped && m_onTap) {
        // The action may take this button away (a rebuild of the bar); keep a copy.
        const auto onTap = m_onTap;
        // This must stay the last step: the button may no longer exist afterwards, so no member
        // may be used.
        onTap();
    }
}
