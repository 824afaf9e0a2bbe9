#pragma once

#include <QByteArrayView>
#include <QImage>

#include <optional>

/// An image from raw 8-bit RGBA pixels, rows packed without padding (row = width × 4 bytes).
/// The pixels are copied. Nothing (and a log line) when the size is not positive or the buffer
/// is shorter than width × height × 4, so a short frame is never read past its end.
std::optional<QImage> decodeImageFromPixels(QByteArrayView pixels, int width, int height);
