/*
 * Paints one display's frames on a thread of its own and hands them over one at a time. The thread
 * paints the back buffer, swaps it to the front, calls m_notify and paints the next frame while
 * the front is read. It swaps again only after release(). m_mutex guards the flags, the wanted
 * size and the swap, while painting runs without it because the back buffer belongs to the thread
 * alone.
 */
#include "FrameSource.h"

#include <new>
#include <optional>
#include <sys/mman.h>
#include <utility>

#include "CoreLog.h"
#include "OverlayPainter.h"

namespace quorvane::core {

namespace {

std::chrono::nanoseconds intervalOf(int fps)
{
    // Zero or less means no pacing: a frame goes out as soon as the last is released. 25 frames a
    // second give 40 ms.
    if (fps <= 0)
        return std::chrono::nanoseconds(0);
    return std::chrono::nanoseconds(std::chrono::seconds(1)) / fps;
}

} // namespace

FrameSource::Pixels::~Pixels()
{
    if (m_data)
        munmap(m_data, m_size);
}

// The moved-from object is left with a null pointer, so its destructor does not unmap what now
// belongs here.
FrameSource::Pixels::Pixels(Pixels &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
{
}

FrameSource::Pixels &FrameSource::Pixels::operator=(Pixels &&other) noexcept
{
    // The old mapping passes to `other` and is unmapped when that object ends.
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
    return *this;
}

void FrameSource::Pixels::reset(std::size_t bytes)
{
    // The new mapping is made before the old one is given up, so a failure throws with the buffer
    // unchanged. With 0 bytes this only frees.
    Pixels fresh;
    if (bytes > 0) {
        // Anonymous mappings come zeroed.
        void *mapped
            = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        fresh.m_data = static_cast<uint8_t *>(mapped);
        fresh.m_size = bytes;
    }
    *this = std::move(fresh); // the old mapping goes with `fresh`
}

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

void FrameSource::start(std::chrono::milliseconds firstFrameDelay)
{
    std::lock_guard lock(m_mutex);
    // A second start does nothing, and neither does a start after stop(): a source runs once.
    if (!m_thread.joinable() && !m_stopping) {
        m_notBefore = std::chrono::steady_clock::now() + firstFrameDelay;
        m_thread
            = std::thread([this] { runLogged("painting the demo frames", [this] { run(); }); });
    }
}

void FrameSource::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    // A stop called from m_notify runs on the painting thread, which cannot join itself; it leaves
    // run() at its next check of m_stopping.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join(); // NB: under no lock; the thread takes m_mutex on its way out
}

uint8_t *FrameSource::frame()
{
    std::lock_guard lock(m_mutex);
    // A stopped source lends nothing more: the graveyard decides on what was lent before.
    if (!readableLocked())
        return nullptr;
    // Set only when the address is really given out, which is what isLent() tells the graveyard; a
    // frame announced but never read does not count.
    m_lent = true;
    return m_front.pixels.data();
}

std::size_t FrameSource::frameSize() const
{
    std::lock_guard lock(m_mutex);
    return readableLocked() ? m_front.pixels.size() : 0;
}

void FrameSource::release()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_handedOut)
            return; // a late or repeated release changes nothing
        m_handedOut = false;
        m_lent = false;
        m_parked = false; // not once this returns, though the thread has yet to wake
    }
    m_wake.notify_all();
}

bool FrameSource::awaitsRelease() const
{
    std::lock_guard lock(m_mutex);
    // The thread parks only after it has painted the next frame, so true means that the back
    // buffer is ready and just the release is lacking.
    return m_parked && m_handedOut && !m_stopping;
}

bool FrameSource::isLent() const
{
    std::lock_guard lock(m_mutex);
    return m_lent;
}

void FrameSource::dropSpareBuffer()
{
    std::lock_guard lock(m_mutex);
    // The thread paints the back buffer without the lock, so it may be unmapped only once the
    // thread has been joined.
    if (m_stopping && !m_thread.joinable())
        m_back.pixels.reset(0);
}

void FrameSource::refresh()
{
    {
        std::lock_guard lock(m_mutex);
        // Cuts short the wait for the next interval, but neither the wait for a release nor the
        // delay of the first frame. The wish stays set until a frame is handed over.
        m_refresh = true;
    }
    m_wake.notify_all();
}

void FrameSource::resize(FrameSize size)
{
    std::lock_guard lock(m_mutex);
    // Only notes the wanted size; run() compares it before the next hand-over, and the frame being
    // read keeps its old size.
    m_size = size;
}

void FrameSource::renotify()
{
    bool handedOut = false;
    {
        std::lock_guard lock(m_mutex);
        handedOut = readableLocked();
    }
    // Called after the lock is gone, since a callback that asks for frame() would lock m_mutex
    // again.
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

void FrameSource::paint(Buffer &buffer, uint64_t frame, FrameSize size) const
{
    paint(buffer, frame, size, m_overlay ? m_overlay() : Overlay {}, m_scene);
}

void FrameSource::paint(
    Buffer &buffer, uint64_t frame, FrameSize size, const Overlay &overlay, FrameScene scene)
{
    // A buffer of the wrong size, as each is at first, is mapped anew and painted in full.
    // Otherwise only the three rectangles of its own last painting are restored; they are kept per
    // buffer because the two buffers take turns and hold different frames. All are erased before
    // anything new is drawn, so that erasing cannot cut into it.
    if (buffer.size != size || buffer.pixels.size() != size.bytes()) {
        buffer.pixels.reset(size.bytes());
        buffer.size = size;
        FramePainter::paintBackground(
            buffer.pixels.data(), size, {0, 0, size.width, size.height}, scene);
    } else {
        for (const FrameRect &painted : {buffer.box, buffer.pointer, buffer.text})
            FramePainter::paintBackground(buffer.pixels.data(), size, painted, scene);
    }
    buffer.box = FramePainter::boxOf(frame, size);
    FramePainter::paintBox(buffer.pixels.data(), size, buffer.box, frame, scene);
    buffer.pointer = overlay.pointer ? OverlayPainter::paintPointer(buffer.pixels.data(), size,
                         overlay.pointer->first, overlay.pointer->second)
                                     : FrameRect {};
    buffer.text = OverlayPainter::paintText(buffer.pixels.data(), size, overlay.text);
}

void FrameSource::run()
{
    using Clock = std::chrono::steady_clock;
    uint64_t next = 0;
    paint(m_back, next, targetSize());
    // Dated one interval back, so that the first frame is due at once unless m_notBefore holds it.
    Clock::time_point lastHandOver = Clock::now() - m_interval;
    for (;;) {
        std::optional<FrameSize> resized;
        {
            std::unique_lock lock(m_mutex);
            for (;;) {
                if (m_stopping)
                    return;
                // There is no deadline here: a reader may keep the frame as long as it likes. Each
                // wake-up checks again, as refresh() notifies too.
                if (m_handedOut) {
                    m_parked = true;
                    m_wake.wait(lock);
                    m_parked = false;
                    continue;
                }
                // Counted from the last hand-over, so lost time is not made up: at 40 ms, a frame
                // released after 70 ms is followed at once, and the next is due 40 ms after that.
                const Clock::time_point due = std::max(lastHandOver + m_interval, m_notBefore);
                const Clock::time_point now = Clock::now();
                if ((m_refresh && now >= m_notBefore) || now >= due)
                    break;
                m_wake.wait_until(lock, due);
            }
            // A resize may have come after the back was painted. The frame is then painted again
            // under the same number, outside the lock, and the checks start over.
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
        // No lock is held, so the callback may call frame() or release() on this source.
        m_notify(m_display);
        // Paint the next frame while the application reads this one.
        paint(m_back, ++next, targetSize());
    }
}

} // namespace quorvane::core
