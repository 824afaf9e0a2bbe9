#include "Logo.h"

#include <QPainter>
#include <QSvgRenderer>

Logo::Logo(int size, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(size, size);
}

void Logo::paintEvent(QPaintEvent *)
{
    static QSvgRenderer renderer(QStringLiteral(":/velthar/logo.svg"));
    QPainter painter(this);
    renderer.render(&painter, rect());
}
