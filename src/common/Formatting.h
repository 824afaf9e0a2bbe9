/// Text formatting shared by the views.
#pragma once

#include <chrono>

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QString>

/// Two decimals and a unit: "1023.00 B", "1.00 KB", "1.00 MB", "1.00 GB".
QString readableFileSize(double bytes);
/// Whole seconds as hours:minutes:seconds, each at least two digits; hours do not wrap at 24.
QString formatDurationToTime(std::chrono::milliseconds duration);
/// The first character upper-cased, the rest kept; the empty text stays empty.
QString toCapitalized(const QString &text);
/// Every space replaced by a no-break space, so a name does not wrap at its spaces.
QString nonBreaking(const QString &text);
/// An HTTP answer's body as text: UTF-8, with malformed sequences replaced, never refused.
QString decodeHttpResponse(const QByteArray &body);
/// Whether the point lies in the rectangle, all four edges included; NaN coordinates do not.
bool isPointInRect(const QPointF &point, const QRectF &rect);
