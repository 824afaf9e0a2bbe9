/*
 * Supplies the application's picture as a square widget, either painted from an SVG or set as a
 * pixmap on a label.
 */
#include "Logo.h"

#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>

Logo::Logo(int size, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(size, size);
}

void Logo::paintEvent(QPaintEvent *)
{
    // Static, so the SVG is loaded once, at the first paint, and shared by every logo.
    static QSvgRenderer renderer(QStringLiteral(":/velthar/logo.svg"));
    QPainter painter(this);
    renderer.render(&painter, rect());
}

QWidget *loadIcon(int size, QWidget *parent)
{
    const QPixmap icon(QStringLiteral(":/velthar/icon.png"));
    // A missing or unreadable picture gives a null pixmap.
    if (icon.isNull())
        return new Logo(size, parent);
    auto *label = new QLabel(parent);
    label->setFixedSize(size, size);
    label->setPixmap(icon.scaled(QSize(size, size) * label->devicePixelRatioF(),
        Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return label;
}
