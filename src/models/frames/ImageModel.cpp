#include "ImageModel.h"

#include "QuorvaneMainOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/canvas/CanvasModel.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/window/ModelContext.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

void logFrameError(const char *what)
{
    qCWarning(lcSession) << "onRgba error:" << what;
}

} // namespace

ImageModel::ImageModel(FFI &ffi)
    : QObject(&ffi)
    , m_ffi(&ffi)
    , m_sessionId(ffi.sessionId())
{
}

void ImageModel::onRgba(int display)
{
    if (!m_ffi)
        return;
    ++m_stats.notices;
    m_stats.lastNotice = SteadyClock::now();
    PlatformFFI &platform = m_ffi->context().platformFFI();
    std::optional<QRect> changed;
    try {
        const quint64 size = platform.getRgbaSize(m_sessionId, display);
        const auto frame = size > 0 ? platform.getRgba(m_sessionId, display, size) : std::nullopt;
        if (frame)
            changed = decode(display, *frame);
        else
            ++m_stats.skipped;
    } catch (const std::exception &error) {
        logFrameError(error.what());
    }
    // The frame is copied by now, or was not usable: the core may hand over the next one while
    // the views draw this one. It waits for this after every notice, whatever became of the
    // frame.
    try {
        platform.nextRgba(m_sessionId, display);
    } catch (const std::exception &error) {
        logFrameError(error.what());
    }
    if (changed)
        update(*changed);
}

void ImageModel::decodeAndUpdate(int display, QByteArrayView bytes)
{
    if (const std::optional<QRect> changed = decode(display, bytes))
        update(*changed);
}

std::optional<QRect> ImageModel::decode(int display, QByteArrayView bytes)
{
    if (!m_ffi)
        return std::nullopt;
    const QSize size = m_ffi->ffiModel().displaySize(display);
    const SteadyClock::time_point start = SteadyClock::now();
    const std::optional<QRect> changed = m_picture.take(bytes, size.width(), size.height());
    if (!changed) {
        // Logged by the decoder. The last good picture stays as it is: no clearing, no
        // recentring, no pointer move.
        ++m_stats.failed;
        return std::nullopt;
    }
    m_stats.decodeTime += SteadyClock::now() - start;
    ++m_stats.copies;
    ++m_stats.decoded;
    return changed;
}

void ImageModel::update(const QRect &changed)
{
    if (m_shown) {
        if (!changed.isEmpty())
            Q_EMIT imageChanged(changed);
        return;
    }
    showFirstImage();
}

void ImageModel::showFirstImage()
{
    // Frames that arrive while the canvas is being placed go into the picture unseen; the
    // newest is shown once it is placed.
    if (m_placingFirstImage)
        return;
    m_placingFirstImage = true;
    const QString peerId = m_ffi->id();
    QPointer<FFI> ffi = m_ffi;
    // A step that fails is logged and the others still run: a setting the core cannot give
    // must not keep the peer's screen from being shown.
    auto step = [this, ffi](auto run) -> async::Step {
        return [this, ffi, run] {
            return ffi ? async::tolerant(run(*ffi), this, "onRgba error:") : async::done();
        };
    };
    const QFuture<void> placed = async::inSequence(this,
        {
            step([](FFI &f) { return f.canvasModel().updateViewStyle(); }),
            step([](FFI &f) { return f.canvasModel().updateScrollStyle(); }),
            step([](FFI &f) { return f.canvasModel().initializeEdgeScrollEdgeThickness(); }),
            step([](FFI &f) { return initializeCursorAndCanvas(f); }),
        });
    async::onFinished(placed, this, [this, peerId](const QFuture<void> &) {
        m_placingFirstImage = false;
        // A session closed or reused meanwhile does not show what its old peer sent.
        if (!m_ffi || m_ffi->id() != peerId || m_picture.image().isNull())
            return;
        m_shown = true;
        Q_EMIT imageChanged(m_picture.image().rect());
    });
}

void ImageModel::clearImage()
{
    m_shown = false;
    m_picture.clear();
}

void ImageModel::setUseTextureRender(bool use)
{
    m_useTextureRender = use;
    Q_EMIT useTextureRenderChanged(use);
}

void ImageModel::updateUserTextureRender()
{
    if (!m_ffi)
        return;
    try {
        const bool use = m_ffi->context().platformFFI().mainOps().mainGetUseTextureRender();
        if (use != m_useTextureRender)
            setUseTextureRender(use);
    } catch (const std::exception &error) {
        qCWarning(lcSession) << "Failed to read the texture render setting:" << error.what();
    }
}

void ImageModel::addCallbackOnFirstImage(FirstImageCallback callback)
{
    m_callbacksOnFirstImage.append(std::move(callback));
}
