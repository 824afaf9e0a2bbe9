/*
 * Paints a rounded background with an icon on it, choosing between two colours by whether the
 * pointer is over the widget. Without a fade, enter and leave flip m_hovered and repaint. After
 * fadeHover() the same events also send a ColorFade towards the new colour, and its changes
 * trigger the repaints in between. The painting code asks shownBackground() and need not know
 * which of the two applies.
 */
#include "HoverMenuButton.h"

#include <QPainter>

#include "ui/widgets/ColorFade.h"

namespace {

constexpr int kRadius = 8;
constexpr int kIconSize = 20;
constexpr int kInset = 6;

} // namespace

HoverMenuButton::HoverMenuButton(const QIcon &icon, const QString &tooltip, QColor color,
    QColor hoverColor, std::function<void()> onPressed, QMargins padding, QWidget *parent)
    : QAbstractButton(parent)
    , m_color(color)
    , m_hoverColor(hoverColor)
    , m_padding(padding)
{
    setIcon(icon);
    setIconSize(QSize(kIconSize, kIconSize));
    setToolTip(tooltip);
    setToolTipDuration(-1);
    setCursor(Qt::PointingHandCursor);
    if (onPressed)
        connect(this, &QAbstractButton::clicked, this, std::move(onPressed));
}

QSize HoverMenuButton::sizeHint() const
{
    // A 20 px icon with 6 px on each side makes 32 px; the padding comes on top of that and stays
    // unpainted.
    const QSize box = iconSize() + QSize(2 * kInset, 2 * kInset);
    return box.grownBy(m_padding);
}

void HoverMenuButton::fadeHover(Clock &clock, std::chrono::milliseconds duration)
{
    // Deleting first lets this be called again without two fades driving the button; on null it
    // does nothing.
    delete m_fade;
    m_fade = new ColorFade(clock, duration, m_hovered ? m_hoverColor : m_color, this);
    connect(m_fade, &ColorFade::changed, this, qOverload<>(&QWidget::update));
}

void HoverMenuButton::setColors(QColor color, QColor hoverColor)
{
    m_color = color;
    m_hoverColor = hoverColor;
    // The fade must be sent to the new colour as well, since shownBackground() reads the fade and
    // not these members once there is one.
    if (m_fade)
        m_fade->fadeTo(m_hovered ? m_hoverColor : m_color);
    update();
}

QColor HoverMenuButton::shownBackground() const
{
    if (m_fade)
        return m_fade->current();
    return m_hovered ? m_hoverColor : m_color;
}

void HoverMenuButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).marginsRemoved(m_padding.toMarginsF());
    painter.setPen(Qt::NoPen);
    painter.setBrush(shownBackground());
    painter.drawRoundedRect(box, kRadius, kRadius);
    const QRect iconRect(QPoint(0, 0), iconSize());
    icon().paint(&painter, iconRect.translated(box.center().toPoint() - iconRect.center()));
}

void HoverMenuButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    if (m_fade)
        m_fade->fadeTo(m_hoverColor);
    update();
    QAbstractButton::enterEvent(event);
}

void HoverMenuButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    if (m_fade)
        m_fade->fadeTo(m_color);
    update();
    QAbstractButton::leaveEvent(event);
}
