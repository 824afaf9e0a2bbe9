/*
 * Draws a three-quarter arc that makes one turn every 1100 ms. An endless animation feeds the
 * angle into m_angle and asks for a repaint at each change. It runs only between the show and hide
 * events, so a hidden indicator causes no repaints.
 */
#include "BusyIndicator.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {
constexpr int kTurnMs = 1100;
constexpr qreal kStroke = 4.0;
} // namespace

BusyIndicator::BusyIndicator(QWidget *parent)
    : QWidget(parent)
    , m_spin(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("busyIndicator"));
    setFixedSize(sizeHint());
    m_spin->setStartValue(0);
    m_spin->setEndValue(360);
    m_spin->setDuration(kTurnMs);
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toInt();
        update();
    });
}

// The start angle is negated so that a growing m_angle turns clockwise: 90 gives a start of -1440
// sixteenths.
void BusyIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette().color(QPalette::Highlight), kStroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // The pen reaches half its width beyond the path, so the inset keeps the arc unclipped: 36
    // pixels leave a box of 28.
    const QRectF box = QRectF(rect()).adjusted(kStroke, kStroke, -kStroke, -kStroke);
    // Qt counts angles in sixteenths of a degree, counter-clockwise.
    painter.drawArc(box, -m_angle * 16, 270 * 16);
}

void BusyIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_spin->start();
}

void BusyIndicator::hideEvent(QHideEvent *event)
{
    m_spin->stop();
    QWidget::hideEvent(event);
}
