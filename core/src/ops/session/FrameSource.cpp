#include "FrameSource.h"

#include <optional>

#include "CoreLog.h"

namespace quorvane::core {

namespace {

std::chrono::nanoseconds intervalOf(int fps)
{
    if (fps <= 0)
        return std::chrono::nanoseconds(0);
    return std::chrono::nanoseconds(std::chrono::seconds(1)) / fps;
}

} // namespace

FrameSource::FrameSource(int display, FrameSize size, int fps, Notify notify)
    : m_display(display)
    , m_interval(intervalOf(fps))
    , m_notify(std::move(notify))
    , m_size(size)
{
}

FrameSource::~FrameSource()
{
    stop();
}

void FrameSource::start()
{
    std::lock_guard lock(m_mutex);
    if (!m_thread.joinable() && !m_stopping)
        m_thread
            = std::thread([this] { runLogged("painting the demo frames", [this] { run(); }); });
}

void FrameSource::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

uint8_t *FrameSource::frame()
{
    std::lock_guard lock(m_mutex);
    return m_handedOut ? m_front.pixels.data() : nullptr;
}

std::size_t FrameSource::frameSize() const
{
    std::lock_guard lock(m_mutex);
    return m_handedOut ? m_front.pixels.size() : 0;
}

void FrameSource::release()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_handedOut)
            return; // a late or repeated release changes nothing
        m_handedOut = false;
    }
    m_wake.notify_all();
}

void FrameSource::refresh()
{
    {
        std::lock_guard lock(m_mutex);
        m_refresh = true;
    }
    m_wake.notify_all();
}

void FrameSource::resize(FrameSize size)
{
    std::lock_guard lock(m_mutex);
    m_size = size;
}

void FrameSource::renotify()
{
    bool handedOut = false;
    {
        std::lock_guard lock(m_mutex);
        handedOut = m_handedOut && !m_stopping;
    }
    if (handedOut)
        m_notify(m_display);
}

uint64_t FrameSource::handedOver() const
{
    std::lock_guard lock(m_mutex);
    return m_handedOver;
}

FrameSize FrameSource::targetSize() const
{
    std::lock_guard lock(m_mutex);
    return m_size;
}

void FrameSource::paint(Buffer &buffer, uint64_t frame, FrameSize size)
{
    if (buffer.size != size || buffer.pixels.size() != size.bytes()) {
        buffer.pixels.assign(size.bytes(), 0);
        buffer.size = size;
        FramePainter::paintBackground(buffer.pixels.data(), size, {0, 0, size.width, size.height});
    } else {
        FramePainter::paintBackground(buffer.pixels.data(), size, buffer.box);
    }
    buffer.box = FramePainter::boxOf(frame, size);
    FramePainter::paintBox(buffer.pixels.data(), size, buffer.box, frame);
}

void FrameSource::run()
{
    using Clock = std::chrono::steady_clock;
    uint64_t next = 0;
    paint(m_back, next, targetSize());
    Clock::time_point lastHandOver = Clock::now() - m_interval;
    for (;;) {
        std::optional<FrameSize> resized;
        {
            std::unique_lock lock(m_mutex);
            for (;;) {
                if (m_stopping)
                    return;
                if (m_handedOut) {
                    m_wake.wait(lock);
                    continue;
                }
                const Clock::time_point due = lastHandOver + m_interval;
                if (m_refresh || Clock::now() >= due)
                    break;
                m_wake.wait_until(lock, due);
            }
            if (m_back.size != m_size) {
                resized = m_size; // the display changed size since the back was painted
            } else {
                // The front was released, so nobody reads it any more: it becomes the back.
                std::swap(m_front, m_back);
                m_handedOut = true;
                m_refresh = false;
                ++m_handedOver;
            }
        }
        if (resized) {
            paint(m_back, next, *resized);
            continue;
        }
        lastHandOver = Clock::now();
        m_notify(m_display);
        // Paint the next frame while the application reads this one.
        paint(m_back, ++next, targetSize());
    }
}

} // namespace quorvane::core
