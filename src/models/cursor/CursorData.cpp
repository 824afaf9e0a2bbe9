/*
 * Checks a cursor shape, holds its original pixels and derives the bytes, hot spot and key for a
 * requested scale. A scale passes through limitScale(), then checkUpdateScale(), which rescales
 * from the original image and not from an earlier result, so quality does not decay. After
 * releasePixels() sizes and hot spots remain, but no new raster can be made from the object.
 */
#include "CursorData.h"

#include <algorithm>
#include <cmath>

#include "common/Logging.h"

using namespace Qt::StringLiterals;

std::optional<QString> CursorData::shapeRejection(qint64 width, qint64 height, qint64 colorBytes)
{
    if (width <= 0 || height <= 0 || width > kMaxShapeSide || height > kMaxShapeSide) {
        return u"size %1x%2 is outside 1 … %3"_s.arg(width).arg(height).arg(kMaxShapeSide);
    }
    // The sides were bounded above, so this is at most 1024 × 1024 × 4 = 4194304 and cannot
    // overflow.
    const qint64 expected = width * height * 4;
    if (colorBytes != expected)
        return u"%1 colour bytes where %2x%3 needs %4"_s.arg(colorBytes)
            .arg(width)
            .arg(height)
            .arg(expected);
    return std::nullopt;
}

double CursorData::clampHotSpot(qint64 hot, int side)
{
    // For side 32 a hot spot of 40 becomes 31 and -3 becomes 0. The inner max keeps the range
    // valid for an empty image.
    return double(std::clamp<qint64>(hot, 0, std::max(side - 1, 0)));
}

CursorData::CursorData(QString peerId, QString id, const QImage &rgba, qint64 hotx, qint64 hoty)
    : m_peerId(std::move(peerId))
    , m_id(std::move(id))
    , m_image(rgba)
    , m_data(bgraBytesOf(rgba))
    , m_hotxOrigin(clampHotSpot(hotx, rgba.width()))
    , m_hotyOrigin(clampHotSpot(hoty, rgba.height()))
    , m_hotx(m_hotxOrigin)
    , m_hoty(m_hotyOrigin)
    , m_width(rgba.width())
    , m_height(rgba.height())
    , m_scaledWidth(m_width)
    , m_scaledHeight(m_height)
{
}

QString CursorData::updateGetKey(double scale)
{
    // The scale is applied before the key is built, so the key describes the scale really used. A
    // 32 × 32 shape at 1.5 ends in _480000000_480000000_48_48.
    const double s = checkUpdateScale(scale);
    const double w = m_width * s;
    const double h = m_height * s;
    return m_peerId + u'_' + m_id + u'_' + QString::number(doubleToInt(w)) + u'_'
        + QString::number(doubleToInt(h)) + u'_' + QString::number(qint64(std::ceil(w))) + u'_'
        + QString::number(qint64(std::ceil(h)));
}

double CursorData::limitScale(double scale)
{
    const bool valid = std::isfinite(scale) && scale > 0;
    // A 1024 × 512 shape at scale 1 is limited to 512 / 1024 = 0.5. A scale that is zero, negative
    // or not finite falls back to the last one applied.
    const double limited
        = valid ? std::min(scale, double(kMaxScaledSide) / std::max(m_width, m_height)) : m_scale;
    const bool rejected = !valid || limited != scale;
    if (rejected && !m_scaleRejectionLogged) {
        qCDebug(lcSession).noquote() << u"Cursor %1: rejected scale %2 for %3x%4; using %5 "
                                        u"(maximum raster side %6)."_s.arg(m_id)
                                            .arg(scale)
                                            .arg(m_width)
                                            .arg(m_height)
                                            .arg(limited)
                                            .arg(kMaxScaledSide);
    }
    m_scaleRejectionLogged = rejected;
    return limited;
}

double CursorData::checkUpdateScale(double scale)
{
    double s = limitScale(scale);
    // Keeps the larger side at 12 or more: 32 × 32 at 0.1 is raised to 0.375, giving 12 × 12.
    // Exactly 1 is exempt, so tiny shapes keep their own size.
    if (s != 1)
        s = std::max(s, double(kMinScaledSide) / std::max(m_width, m_height));
    const int w = int(std::ceil(m_width * s));
    const int h = int(std::ceil(m_height * s));
    if (w != m_scaledWidth || h != m_scaledHeight) {
        if (m_image.isNull()) {
            // Nothing to rescale from: the bytes are fetched again when a cursor needs them.
            m_data.reset();
            // The scale, raster size and hot spot keep their former values here, although the new
            // scale is returned.
            return s;
        }
        m_data = bgraBytesOf(m_image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_scaledWidth = w;
        m_scaledHeight = h;
    }
    m_scale = s;
    // Uses the rounded-up raster size and not s, so the hot spot fits the real pixels: 5 of 32 at
    // scale 1.1 gives 5 × 36 / 32 = 5.625.
    m_hotx = m_hotxOrigin * m_scaledWidth / m_width;
    m_hoty = m_hotyOrigin * m_scaledHeight / m_height;
    return s;
}

qint64 CursorData::doubleToInt(double v)
{
    return std::llround(v * 10'000'000.0);
}

void CursorData::releasePixels()
{
    m_image = QImage();
    m_data.reset();
}

QByteArray bgraBytesOf(const QImage &image)
{
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    const qsizetype rowBytes = qsizetype(rgba.width()) * 4;
    // Left uninitialised because the loops below write every byte.
    QByteArray bytes(rowBytes * rgba.height(), Qt::Uninitialized);
    for (int y = 0; y < rgba.height(); ++y) {
        // Rows are read one by one since a QImage may pad them, while the result has no gaps.
        // Bytes 10, 20, 30, 255 become 30, 20, 10, 255.
        const uchar *from = rgba.constScanLine(y);
        char *to = bytes.data() + y * rowBytes;
        for (qsizetype x = 0; x < rowBytes; x += 4) {
            to[x] = char(from[x + 2]);
            to[x + 1] = char(from[x + 1]);
            to[x + 2] = char(from[x]);
            to[x + 3] = char(from[x + 3]);
        }
    }
    return bytes;
}
