/*
 * Turns the finished icon once, at construction, and the size hint at each request, both by the
 * same number of quarter turns.
 */
#include "MonitorButton.h"

#include <QPixmap>
#include <QTransform>

namespace {

bool sideways(int quarterTurns)
{
    // Testing against 0 rather than 1 also covers negative turns, as -1 % 2 is -1 in C++.
    return quarterTurns % 2 != 0;
}

} // namespace

MonitorButton::MonitorButton(
    ModelContext &context, Options options, QSize iconSize, int quarterTurns, QWidget *parent)
    : IconMenuButton(context, options, parent)
    , m_quarterTurns(quarterTurns)
{
    setIcon(turned(icon(), iconSize, quarterTurns));
    setIconSize(sideways(quarterTurns) ? iconSize.transposed() : iconSize);
}

QSize MonitorButton::sizeHint() const
{
    return turnedSizeHint(IconMenuButton::sizeHint(), padding(), m_quarterTurns);
}

QIcon MonitorButton::turned(const QIcon &icon, QSize size, int quarterTurns)
{
    if (quarterTurns % 4 == 0 || icon.isNull())
        return icon;
    QIcon result;
    for (const qreal ratio : {1.0, 2.0}) {
        const QPixmap upright = icon.pixmap(size, ratio);
        if (upright.isNull())
            continue;
        QPixmap turnedPixmap = upright.transformed(QTransform().rotate(90.0 * quarterTurns));
        turnedPixmap.setDevicePixelRatio(upright.devicePixelRatio());
        result.addPixmap(turnedPixmap);
    }
    return result;
}

QSize MonitorButton::turnedSizeHint(QSize hint, QMargins padding, int quarterTurns)
{
    if (!sideways(quarterTurns))
        return hint;
    // Only the inner box is swapped: a 40 by 44 hint with padding 2 at the sides and 6 above and
    // below goes from 36 by 32 to 32 by 36, giving 36 by 48.
    return hint.shrunkBy(padding).transposed().grownBy(padding);
}
