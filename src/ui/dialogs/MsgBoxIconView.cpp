#include "MsgBoxIconView.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

namespace {

/// `shape` with `cut` (a stroked line drawing) taken out of it.
QPainterPath cutOut(const QPainterPath &shape, const QPainterPath &lines, qreal width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return shape.subtracted(stroker.createStroke(lines));
}

QPainterPath circle(const QRectF &box)
{
    QPainterPath path;
    path.addEllipse(box);
    return path;
}

// Each glyph is drawn in a 24 × 24 grid, scaled to the icon's size.
QPainterPath errorGlyph()
{
    QPainterPath cross;
    cross.moveTo(8.5, 8.5);
    cross.lineTo(15.5, 15.5);
    cross.moveTo(15.5, 8.5);
    cross.lineTo(8.5, 15.5);
    return cutOut(circle({2, 2, 20, 20}), cross, 2.2);
}

QPainterPath successGlyph()
{
    QPainterPath check;
    check.moveTo(7.2, 12.4);
    check.lineTo(10.6, 15.8);
    check.lineTo(17, 9.2);
    return cutOut(circle({2, 2, 20, 20}), check, 2.2);
}

QPainterPath infoGlyph()
{
    QPainterPath mark;
    mark.moveTo(12, 11);
    mark.lineTo(12, 17);
    mark.moveTo(12, 7.6);
    mark.lineTo(12, 7.7);
    return cutOut(circle({2, 2, 20, 20}), mark, 2.2);
}

QPainterPath hourglassGlyph()
{
    QPainterPath glass;
    glass.addRect(5, 2, 14, 2);
    glass.addRect(5, 20, 14, 2);
    QPainterPath body;
    body.moveTo(6.5, 4);
    body.lineTo(17.5, 4);
    body.lineTo(17.5, 7);
    body.lineTo(13.2, 12);
    body.lineTo(17.5, 17);
    body.lineTo(17.5, 20);
    body.lineTo(6.5, 20);
    body.lineTo(6.5, 17);
    body.lineTo(10.8, 12);
    body.lineTo(6.5, 7);
    body.closeSubpath();
    QPainterPath hollow;
    hollow.moveTo(8.5, 6);
    hollow.lineTo(15.5, 6);
    hollow.lineTo(15.5, 6.3);
    hollow.lineTo(12, 10.4);
    hollow.lineTo(8.5, 6.3);
    hollow.closeSubpath();
    return glass.united(body.subtracted(hollow));
}

QPainterPath shieldGlyph()
{
    QPainterPath shield;
    shield.moveTo(12, 1.5);
    shield.lineTo(20.5, 5);
    shield.lineTo(20.5, 11);
    shield.cubicTo(20.5, 16.5, 16.8, 21, 12, 22.5);
    shield.cubicTo(7.2, 21, 3.5, 16.5, 3.5, 11);
    shield.lineTo(3.5, 5);
    shield.closeSubpath();
    // A person: head and shoulders.
    QPainterPath person;
    person.addEllipse(QPointF(12, 9.3), 2.4, 2.4);
    QPainterPath shoulders;
    shoulders.moveTo(7.6, 16.8);
    shoulders.cubicTo(8.4, 14.2, 10, 13.2, 12, 13.2);
    shoulders.cubicTo(14, 13.2, 15.6, 14.2, 16.4, 16.8);
    shoulders.closeSubpath();
    return shield.subtracted(person.united(shoulders));
}

QPainterPath glyph(MsgBoxIcon icon)
{
    switch (icon) {
    case MsgBoxIcon::error:
        return errorGlyph();
    case MsgBoxIcon::success:
        return successGlyph();
    case MsgBoxIcon::info:
        return infoGlyph();
    case MsgBoxIcon::hourglass:
        return hourglassGlyph();
    case MsgBoxIcon::adminShield:
        return shieldGlyph();
    case MsgBoxIcon::none:
        break;
    }
    return {};
}

} // namespace

MsgBoxIconView::MsgBoxIconView(MsgBoxIcon icon, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_color(color)
{
    setObjectName(QStringLiteral("msgBoxIcon"));
    setFixedSize(kSize + kGap, kSize);
}

void MsgBoxIconView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(kSize / 24.0, kSize / 24.0);
    painter.fillPath(glyph(m_icon), m_color);
}

QWidget *msgboxIcon(const QString &type)
{
    const MsgBoxIcon icon = msgBoxIcon(type);
    if (icon == MsgBoxIcon::none) {
        auto *empty = new QWidget;
        empty->setFixedSize(0, 0);
        return empty;
    }
    return new MsgBoxIconView(icon, msgBoxColor(type));
}
