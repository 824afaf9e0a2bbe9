/*
 * Keeps images and hot spots by key and makes the QCursor from them on the first request.
 * Registration checks and converts the pixels, so later lookups need no further checks.
 */
#include "NativeCursors.h"

#include <algorithm>
#include <cmath>

#include <QPixmap>

#include "common/Logging.h"

bool NativeCursors::registerCursor(
    const QString &key, const QByteArray &bgra, int width, int height, QPointF hotSpot)
{
    // Widening to qsizetype keeps the product from overflowing int. A 32 × 32 cursor needs exactly
    // 4096 bytes.
    if (width <= 0 || height <= 0 || bgra.size() != qsizetype(width) * height * 4) {
        qCWarning(lcSession).noquote() << "A cursor of" << width << "x" << height << "with"
                                       << bgra.size() << "bytes cannot be registered as" << key;
        return false;
    }
    // Blue, green, red, alpha in memory is ARGB32 on a little-endian machine; build it
    // explicitly so the order holds on any machine.
    QImage image(width, height, QImage::Format_ARGB32);
    const auto *from = reinterpret_cast<const uchar *>(bgra.constData());
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const uchar *pixel = from + (qsizetype(y) * width + x) * 4;
            row[x] = qRgba(pixel[2], pixel[1], pixel[0], pixel[3]);
        }
    }
    // The hot spot must lie on a pixel: 32.4 in an image 32 wide rounds to 32 and is clamped to
    // 31.
    const QPoint hot(std::clamp(int(std::lround(hotSpot.x())), 0, width - 1),
        std::clamp(int(std::lround(hotSpot.y())), 0, height - 1));
    // Replacing an entry also drops its made QCursor, so the next request builds one from the new
    // image.
    m_cursors.insert(key, {image, hot, std::nullopt});
    return true;
}

void NativeCursors::deleteCursor(const QString &key)
{
    m_cursors.remove(key);
}

std::optional<QCursor> NativeCursors::cursor(const QString &key)
{
    const auto it = m_cursors.find(key);
    if (it == m_cursors.end())
        return std::nullopt;
    if (!it->cursor)
        it->cursor = QCursor(QPixmap::fromImage(it->image), it->hotSpot.x(), it->hotSpot.y());
    return it->cursor;
}

QImage NativeCursors::image(const QString &key) const
{
    return m_cursors.value(key).image;
}
