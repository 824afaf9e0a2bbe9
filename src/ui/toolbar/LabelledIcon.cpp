/*
 * Draws the picture and its label together at pixel ratios 1 and 2 and puts both into one icon,
 * leaving Qt to pick the closer match.
 */
#include "LabelledIcon.h"

#include <QPainter>

#include "ui/widgets/SvgPixmap.h"

QIcon labelledIcon(const QString &svg, QSize size, QColor tint, const IconLabel &label)
{
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap = svgPixmap(svg, size, tint, ratio);
        if (pixmap.isNull())
            continue;
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont font = painter.font();
        font.setPixelSize(label.pixelSize);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(label.color);
        // Moving the whole box up shifts the centred text by the same amount; a negative lift
        // would lower it.
        const QRectF box = QRectF(QPointF(), QSizeF(size)).translated(0, -label.lift);
        painter.drawText(box, Qt::AlignCenter, label.text);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
