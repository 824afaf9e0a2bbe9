/// Toolbar pictures with a short text drawn over them: the display switcher with the shown
/// display's number, a screen with its own. GUI thread.
#pragma once

#include <QColor>
#include <QIcon>
#include <QSize>
#include <QString>

/// The text over a picture and how it is drawn (bold, centred).
struct IconLabel {
    QString text;
    QColor color;
    int pixelSize = 12;
    /// How far the text's centre stands above the picture's middle.
    double lift = 0;
};

/// The SVG at `svg` drawn at `size` in `tint`, with `label` over it; sharp on high-density
/// screens too.
QIcon labelledIcon(const QString &svg, QSize size, QColor tint, const IconLabel &label);
