/*
 * Turns each frame notice of the core into a decoded picture, kept until another replaces it or it
 * is cleared. onRgba takes the display's size from the session's FfiModel, fetches and decodes the
 * pixels, asks for the next frame and only then passes the result to update, which signals it.
 */
#include "ImageModel.h"

#include "binding/PlatformFFI.h"
#include "common/Logging.h"
#include "common/PixelImage.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/window/ModelContext.h"

ImageModel::ImageModel(FFI &ffi)
    : QObject(&ffi)
    , m_ffi(&ffi)
{
}

void ImageModel::update(QImage image)
{
    m_image = std::move(image);
    Q_EMIT imageChanged();
}

void ImageModel::clearImage()
{
    if (!m_image)
        return;
    m_image.reset();
    Q_EMIT imageChanged();
}

void ImageModel::onRgba(int display)
{
    if (!m_ffi)
        return;
    PlatformFFI &ffi = m_ffi->context().platformFFI();
    const QUuid &session = m_ffi->sessionId();
    std::optional<QImage> decoded;
    try {
        const QSize size = m_ffi->ffiModel().displaySize(display);
        const quint64 bytes = ffi.getRgbaSize(session, display);
        // With 0 bytes there is nothing to fetch, and decoded stays empty.
        if (bytes > 0) {
            if (const auto frame = ffi.getRgba(session, display, bytes))
                decoded = decodeImageFromPixels(*frame, size.width(), size.height());
        }
    } catch (const std::exception &error) {
        qCWarning(lcSession) << "onRgba error:" << error.what();
    }
    // The core waits for this after every notice, whatever became of the frame.
    try {
        // Has its own try so that an exception while reading or decoding cannot skip this call.
        ffi.nextRgba(session, display);
    } catch (const std::exception &error) {
        qCWarning(lcSession) << "onRgba error:" << error.what();
    }
    if (decoded)
        update(std::move(*decoded));
}
