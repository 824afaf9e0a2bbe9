#include "PixelImage.h"

#include <cstring>

#include "common/Logging.h"

std::optional<QImage> decodeImageFromPixels(QByteArrayView pixels, int width, int height)
{
    if (width <= 0 || height <= 0) {
        qCWarning(lcSession) << "decodeImageFromPixels: no image of size" << width << "x" << height;
        return std::nullopt;
    }
    // NB: in 64 bits, width × height fits; × 4 might not.
    if (qint64(width) * height > pixels.size() / 4) {
        qCWarning(lcSession) << "decodeImageFromPixels: a buffer of" << pixels.size()
                             << "bytes is too short for" << width << "x" << height;
        return std::nullopt;
    }
    QImage image(width, height, QImage::Format_RGBA8888);
    if (image.isNull()) {
        qCWarning(lcSession) << "decodeImageFromPixels: cannot allocate" << width << "x" << height;
        return std::nullopt;
    }
    const qsizetype rowBytes = qsizetype(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), pixels.data() + y * rowBytes, std::size_t(rowBytes));
    return image;
}
