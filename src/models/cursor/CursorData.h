/// One cursor shape of one session: its original pixels, the BGRA bytes at the scale a native
/// cursor was last made for, and its hot spot at both sizes. Pixels can be released to save
/// memory and fetched again from the core later. Also the checks that a shape from the peer
/// passes before it is used. Shared between a cursor model's caches; one thread.
#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QImage>
#include <QString>

class CursorData
{
public:
    /// The largest side of a shape the peer may send.
    static constexpr qint64 kMaxShapeSide = 1024;
    /// The largest side of a scaled cursor raster.
    static constexpr int kMaxScaledSide = 512;
    /// The smallest larger side of a scaled raster, unless the scale is exactly 1.
    static constexpr int kMinScaledSide = 12;

    /// Why a shape cannot be used (a size out of 1 … 1024 per side, or colours that are not
    /// exactly width × height × 4 bytes), or nothing when it can.
    static std::optional<QString> shapeRejection(qint64 width, qint64 height, qint64 colorBytes);
    /// A hot spot coordinate moved into 0 … side − 1.
    static double clampHotSpot(qint64 hot, int side);

    /// A shape at scale 1 from an RGBA image; the hot spot is clamped into the image.
    CursorData(QString peerId, QString id, const QImage &rgba, qint64 hotx, qint64 hoty);

    /// The key of the native cursor for `scale` (after checking and applying the scale):
    /// peer id, id, width and height × scale to 7 decimals as integers, and the raster size.
    QString updateGetKey(double scale);
    /// Applies a checked scale: rescales the bytes (when the original pixels are still held)
    /// and the hot spot. Answers the scale used.
    double checkUpdateScale(double scale);
    /// `scale` within the raster limit; the previous scale when it is not a finite positive
    /// number. Rejections are logged once until a scale is accepted again.
    double limitScale(double scale);
    /// v × 10 000 000, rounded to the nearest integer, halves away from zero.
    static qint64 doubleToInt(double v);
    /// Forgets the original pixels and the bytes; the rest stays.
    void releasePixels();

    bool hasPixels() const { return m_data.has_value(); }

    const QString &peerId() const { return m_peerId; }
    const QString &id() const { return m_id; }
    /// The shape at its original size (RGBA); null once released.
    const QImage &image() const { return m_image; }
    double scale() const { return m_scale; }
    /// The pixels at the current scale, blue, green, red, alpha, rows top to bottom.
    const std::optional<QByteArray> &data() const { return m_data; }
    double hotxOrigin() const { return m_hotxOrigin; }
    double hotyOrigin() const { return m_hotyOrigin; }
    double hotx() const { return m_hotx; }
    double hoty() const { return m_hoty; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int scaledWidth() const { return m_scaledWidth; }
    int scaledHeight() const { return m_scaledHeight; }

private:
    QString m_peerId;
    QString m_id;
    QImage m_image;
    double m_scale = 1;
    std::optional<QByteArray> m_data;
    double m_hotxOrigin = 0;
    double m_hotyOrigin = 0;
    double m_hotx = 0;
    double m_hoty = 0;
    int m_width = 0;
    int m_height = 0;
    int m_scaledWidth = 0;
    int m_scaledHeight = 0;
    bool m_scaleRejectionLogged = false;
};

using CursorDataPtr = std::shared_ptr<CursorData>;

/// The bytes of an image in blue, green, red, alpha order, rows without gaps.
QByteArray bgraBytesOf(const QImage &image);
