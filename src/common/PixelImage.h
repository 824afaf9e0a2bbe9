#pragma once

#include <optional>

#include <QByteArrayView>
#include <QImage>
#include <QRect>

/// Whether `bytes` bytes hold a frame of width × height 8-bit RGBA pixels (rows packed): both
/// sides positive and at least width × height × 4 bytes. Logs why when they do not.
bool isUsableFrame(qsizetype bytes, int width, int height);

/// An image from raw 8-bit RGBA pixels, rows packed without padding (row = width × 4 bytes).
/// The pixels are copied. Nothing (and a log line) when the frame is not usable, so a short
/// buffer is never read past its end.
std::optional<QImage> decodeImageFromPixels(QByteArrayView pixels, int width, int height);

/// The picture of one display as a view draws it, reused from frame to frame. Each frame of the
/// core's RGBA pixels is converted in one pass into QImage::Format_RGB32, the raster painter's
/// own pixel order, so drawing it is a plain copy; the pass writes only what changed and tells
/// which part that was, so a view repaints only that. Not thread-safe: one owner thread.
class PixelImage
{
public:
    /// Takes one frame. The part that changed (empty when nothing did; the whole image when the
    /// size changed), or nothing when the frame is not usable: the image is then left as it was.
    std::optional<QRect> take(QByteArrayView pixels, int width, int height);

    /// Null until the first usable frame.
    const QImage &image() const { return m_image; }
    /// Frees the pixels.
    void clear() { m_image = QImage(); }

private:
    QImage m_image;
};
