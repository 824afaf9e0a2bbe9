/*
 * Paints a see-through rounded box over its whole area, a faint fill inside a stronger border,
 * both in the theme's primary colour as looked up at each paint.
 */
#include "ToolbarDragPreview.h"

#include <QPainter>

#include "ui/toolbar/frame/FrameTheme.h"

namespace {

constexpr double kFillOpacity = 0.10;
constexpr double kBorderOpacity = 0.55;
constexpr double kBorderWidth = 1.5;
constexpr double kRadius = 6;

} // namespace

ToolbarDragPreview::ToolbarDragPreview(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("toolbarDragPreview"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ToolbarDragPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = frametheme::primary(this);
    fill.setAlphaF(kFillOpacity);
    QColor border = frametheme::primary(this);
    border.setAlphaF(kBorderOpacity);
    // The pen straddles the path, so moving the path in by half the width (1.5 / 2 = 0.75) keeps
    // the border's outer half from being cut off at the widget's edge.
    const double inset = kBorderWidth / 2;
    painter.setPen(QPen(border, kBorderWidth));
    painter.setBrush(fill);
    painter.drawRoundedRect(
        QRectF(rect()).adjusted(inset, inset, -inset, -inset), kRadius, kRadius);
}
