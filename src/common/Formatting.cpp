/*
 * Turns sizes, durations, names and HTTP bodies into display text and tests a point against a
 * rectangle, in independent functions that keep no state.
 */
#include "Formatting.h"

#include <cmath>

using namespace Qt::StringLiterals;

QString readableFileSize(double bytes)
{
    constexpr double kKiB = 1024.0;
    constexpr double kMiB = kKiB * 1024.0;
    constexpr double kGiB = kMiB * 1024.0;
    // The bounds are strict, so exactly 1024 already moves on to the next unit; 1536 is shown as
    // "1.50 KB".
    if (bytes < kKiB)
        return QString::number(bytes, 'f', 2) + u" B"_s;
    if (bytes < kMiB)
        return QString::number(bytes / kKiB, 'f', 2) + u" KB"_s;
    if (bytes < kGiB)
        return QString::number(bytes / kMiB, 'f', 2) + u" MB"_s;
    return QString::number(bytes / kGiB, 'f', 2) + u" GB"_s;
}

QString formatDurationToTime(std::chrono::milliseconds duration)
{
    // The cast drops the fraction instead of rounding: 3661999 ms gives 3661 seconds, hence
    // "01:01:01".
    const qint64 total = std::chrono::duration_cast<std::chrono::seconds>(duration).count();
    const qint64 hours = total / 3600;
    const qint64 minutes = total % 3600 / 60;
    const qint64 seconds = total % 60;
    return u"%1:%2:%3"_s.arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'));
}

QString toCapitalized(const QString &text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1);
}

QString nonBreaking(const QString &text)
{
    QString result = text;
    result.replace(QChar(u' '), QChar(0x00A0));
    return result;
}

bool isPointInRect(const QPointF &point, const QRectF &rect)
{
    if (std::isnan(point.x()) || std::isnan(point.y()))
        return false;
    // QRectF's right() is left plus width, not one less as in QRect, so the far edges need no
    // correction.
    return rect.left() <= point.x() && point.x() <= rect.right() && rect.top() <= point.y()
        && point.y() <= rect.bottom();
}

QString decodeHttpResponse(const QByteArray &body)
{
    return QString::fromUtf8(body);
}
