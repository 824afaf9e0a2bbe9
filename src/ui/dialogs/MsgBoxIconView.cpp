/*
 * Draws the message-box icons as vector shapes, so no image files are needed. Each glyph is a path
 * in a 24-unit grid; the details are cut out of the shape and show the background rather than a
 * second colour. msgboxIcon asks the rules for the icon and colour of a type and creates the view,
 * whose paintEvent builds the path anew, scales it and fills it.
 */
#include "MsgBoxIconView.h"

#include <initializer_list>

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

namespace {

using Polyline = std::initializer_list<QPointF>;

/// Open lines through the given points, one run per polyline.
QPainterPath polylines(std::initializer_list<Polyline> runs)
{
    QPainterPath path;
    for (const Polyline &run : runs) {
        // The first point is read unchecked, so a run must hold at least one point.
        path.moveTo(*run.begin());
        for (auto point = run.begin() + 1; point != run.end(); ++point)
            path.lineTo(*point);
    }
    return path;
}

/// A filled circle with `mark` (stroked lines) cut out of it.
QPainterPath markedCircle(const QPainterPath &mark)
{
    // The disc is centred on (12, 12) with radius 10, which leaves a margin of 2 units around it.
    QPainterPath circle;
    circle.addEllipse(QRectF(2, 2, 20, 20));
    QPainterPathStroker stroker;
    stroker.setWidth(2.2);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // A line has no area to subtract, so it is first widened to an outline 2.2 units across, 1.1
    // on either side.
    return circle.subtracted(stroker.createStroke(mark));
}

// Each glyph is drawn in a 24 × 24 grid, scaled to the icon's size.
QPainterPath errorGlyph()
{
    return markedCircle(polylines({{{8.5, 8.5}, {15.5, 15.5}}, {{15.5, 8.5}, {8.5, 15.5}}}));
}

QPainterPath successGlyph()
{
    return markedCircle(polylines({{{7.2, 12.4}, {10.6, 15.8}, {17, 9.2}}}));
}

QPainterPath infoGlyph()
{
    // The dot of the "i" is a line only 0.1 long: its round caps widen it to span y 6.5 to 8.8.
    // The stem's cap begins at 9.9, which leaves 1.1 units between them.
    return markedCircle(polylines({{{12, 11}, {12, 17}}, {{12, 7.6}, {12, 7.7}}}));
}

// Two plates joined by a body that narrows to 2.4 units at y = 12. Only the upper half is
// hollowed, so the lower one reads as full.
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
    // The head ends at y = 11.7 and the shoulders start at 13.2, so a strip of the shield's colour
    // separates the two cut-outs.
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
    // An empty path, which paints nothing.
    return {};
}

} // namespace

MsgBoxIconView::MsgBoxIconView(MsgBoxIcon icon, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_color(color)
{
    setObjectName(QStringLiteral("msgBoxIcon"));
    // The fixed width is 66 px: the gap belongs to the widget, so it disappears together with the
    // icon.
    setFixedSize(kSize + kGap, kSize);
}

void MsgBoxIconView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // 50 / 24 is about 2.08 px per unit. Both axes use the height's factor, so the glyph fills the
    // left 50 px and the gap stays blank.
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
