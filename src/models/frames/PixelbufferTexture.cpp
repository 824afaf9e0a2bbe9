#include "PixelbufferTexture.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

#include <QMetaObject>
#include <QPointer>

#include "QuorvaneTexture.h"
#include "common/PixelImage.h"

/// What the core's threads reach through the native record. The write lock keeps close() from
/// freeing the pictures while a frame is written; the front lock keeps a draw from seeing a
/// swap.
struct PixelbufferTexture::Sink {
    QuorvanePixelbufferTexture native {};
    std::mutex writeMutex;
    PixelbufferTexture *owner = nullptr; // guarded by writeMutex; null once closed
    PixelImage back; // guarded by writeMutex
    mutable std::mutex frontMutex;
    PixelImage front; // guarded by frontMutex
    quint64 written = 0; // guarded by frontMutex
    std::atomic<bool> announced {false};

    static void onRgba(void *user, const uint8_t *rgba, size_t len, int32_t width, int32_t height)
    {
        static_cast<Sink *>(user)->write(rgba, len, width, height);
    }

    void write(const uint8_t *rgba, size_t len, int width, int height)
    {
        std::lock_guard write(writeMutex);
        if (!owner || !rgba)
            return;
        const auto bytes
            = qsizetype(std::min<size_t>(len, size_t(std::numeric_limits<qsizetype>::max())));
        if (!back.take(QByteArrayView(rgba, bytes), width, height))
            return; // logged; the front keeps the last good frame
        {
            std::lock_guard swap(frontMutex);
            std::swap(front, back);
            ++written;
        }
        if (!announced.exchange(true))
            QMetaObject::invokeMethod(
                owner, &PixelbufferTexture::onFrameWritten, Qt::QueuedConnection);
    }
};

namespace {

/// Records the core may still hold: a texture closed without the core's release is kept here
/// (closed, without pixels) so a late write never reaches freed memory.
void keepAbandoned(std::shared_ptr<void> sink)
{
    static std::mutex s_mutex;
    static std::vector<std::shared_ptr<void>> s_abandoned;
    std::lock_guard lock(s_mutex);
    s_abandoned.push_back(std::move(sink));
}

} // namespace

PixelbufferTexture::PixelbufferTexture(int key, int textureId, QObject *parent)
    : QObject(parent)
    , m_key(key)
    , m_textureId(textureId)
    , m_sink(std::make_shared<Sink>())
{
    m_sink->native.user = m_sink.get();
    m_sink->native.on_rgba = &Sink::onRgba;
    m_sink->owner = this;
}

PixelbufferTexture::~PixelbufferTexture()
{
    close(false);
}

quint64 PixelbufferTexture::nativePointer() const
{
    return m_sink ? quint64(reinterpret_cast<quintptr>(&m_sink->native)) : 0;
}

bool PixelbufferTexture::withFrame(const std::function<void(const QImage &)> &draw) const
{
    if (!m_sink)
        return false;
    std::lock_guard lock(m_sink->frontMutex);
    if (m_sink->front.image().isNull())
        return false;
    draw(m_sink->front.image());
    return true;
}

quint64 PixelbufferTexture::framesWritten() const
{
    if (!m_sink)
        return 0;
    std::lock_guard lock(m_sink->frontMutex);
    return m_sink->written;
}

void PixelbufferTexture::close(bool coreReleased)
{
    if (!m_sink)
        return;
    {
        std::lock_guard write(m_sink->writeMutex);
        m_sink->owner = nullptr;
        m_sink->back.clear();
        std::lock_guard front(m_sink->frontMutex);
        m_sink->front.clear();
    }
    if (!coreReleased)
        keepAbandoned(std::move(m_sink));
    m_sink.reset();
}

void PixelbufferTexture::onFrameWritten()
{
    if (m_sink)
        m_sink->announced = false;
    Q_EMIT frameAvailable();
}
