/// The two cursors every window has without asking the peer: the default dot "-1", shown while
/// no shape of the peer is known, and the forbidden sign "-2", shown while local input to the
/// peer is not allowed. Drawn here; pure functions.
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>

namespace builtincursors {

inline const QString kDefaultId = QStringLiteral("-1");
inline const QString kForbiddenId = QStringLiteral("-2");

/// A blue dot (0, 133, 255): a 16-pixel disc in a 32 × 32 image, rim about 75 % opaque,
/// inside about 40 %, its 2-pixel centre about 76 %. RGBA; hot spot at the centre.
QImage defaultDot();
QPoint defaultDotHotSpot(const QImage &image);
/// A red no-entry sign over the upper left, overlapped by a white, black-edged arrow whose tip
/// points up and to the left near the centre. RGBA, 32 × 32; hot spot (0, 0).
QImage forbiddenSign();

} // namespace builtincursors
