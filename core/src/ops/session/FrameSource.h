/// One display's generated frames, handed over one at a time. A thread paints the next frame
/// into the back buffer while the application reads the front one, and swaps them only after
/// the application released the front (session_next_rgba): the next frame-ready notice comes
/// after that release, and the front stays unchanged until it. Owned by the demo peer; frame
/// reads come from the application's thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "FramePainter.h"

namespace quorvane::core {

class FrameSource
{
public:
    /// Called from the source's thread when a frame is ready to read.
    using Notify = std::function<void(int display)>;
    /// What is drawn over each frame: a pointer ring (display coordinates) and a line of text.
    struct Overlay {
        std::optional<std::pair<int, int>> pointer;
        std::string text;
    };
    /// Asked from the source's thread for each frame.
    using OverlaySource = std::function<Overlay()>;

    /// `fps` 0 hands over frames as fast as they are read (for benchmarks).
    FrameSource(int display, FrameSize size, int fps, Notify notify);
    ~FrameSource(); ///< stop()
    FrameSource(const FrameSource &) = delete;
    FrameSource &operator=(const FrameSource &) = delete;

    int display() const { return m_display; }

    /// Set before start().
    void setOverlay(OverlaySource overlay) { m_overlay = std::move(overlay); }
    /// What the frames show; set before start().
    void setScene(FrameScene scene) { m_scene = scene; }
    /// Starts the thread; the first frame comes no sooner than `firstFrameDelay` from now.
    void start(std::chrono::milliseconds firstFrameDelay = std::chrono::milliseconds(0));
    /// Ends the thread. A frame still handed out stays readable while the object lives.
    void stop();

    /// The frame handed out, lent to the caller until release(); null when none is, or once
    /// the source was stopped.
    uint8_t *frame();
    /// Its byte size, 0 when none is handed out.
    std::size_t frameSize() const;
    /// The application is done with the frame; the next may follow.
    void release();
    /// Hands over the next frame as soon as the current one is released, without pacing.
    void refresh();
    /// Frames from the next one on have this size.
    void resize(FrameSize size);
    /// Announces again a frame still handed out (to a stream that replaced the old one).
    void renotify();
    /// Frames handed over so far.
    uint64_t handedOver() const;
    /// Whether the thread has painted the next frame and sleeps until the one handed out is
    /// released: from then on nothing more comes without a release.
    bool awaitsRelease() const;
    /// Whether the application holds the address of the frame handed out: frame() gave it and
    /// release() has not come yet.
    bool isLent() const;
    /// Frees the buffer the stopped source painted into; the one handed out stays.
    void dropSpareBuffer();

private:
    /// Pixel memory mapped straight from the system and given back to it when freed: a 4K
    /// frame is just under the allocator's largest mapping threshold, so from the heap it would
    /// stay in the process after the session closed.
    class Pixels
    {
    public:
        Pixels() = default;
        ~Pixels();
        Pixels(Pixels &&other) noexcept;
        Pixels &operator=(Pixels &&other) noexcept;

        /// `bytes` zeroed bytes, replacing what was there.
        void reset(std::size_t bytes);
        uint8_t *data() { return m_data; }
        std::size_t size() const { return m_size; }

    private:
        uint8_t *m_data = nullptr;
        std::size_t m_size = 0;
    };

    struct Buffer {
        Pixels pixels;
        FrameSize size;
        FrameRect box; ///< where the box of the frame painted last stands
        FrameRect pointer; ///< and the overlay's ring and text band
        FrameRect text;
    };

    void run();
    /// Paints frame number `frame` into `buffer`, repainting only what changed when it can.
    static void paint(
        Buffer &buffer, uint64_t frame, FrameSize size, const Overlay &overlay, FrameScene scene);
    void paint(Buffer &buffer, uint64_t frame, FrameSize size) const;
    FrameSize targetSize() const;
    /// Whether a frame is handed out and may be read: not once the source was stopped. Runs
    /// with m_mutex held.
    bool readableLocked() const { return m_handedOut && !m_stopping; }

    const int m_display;
    const std::chrono::nanoseconds m_interval;
    std::chrono::steady_clock::time_point m_notBefore; // set before the thread starts
    const Notify m_notify;
    OverlaySource m_overlay;
    FrameScene m_scene = FrameScene::screen;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    Buffer m_front; // guarded by m_mutex while handed out
    Buffer m_back; // the thread's own between swaps
    FrameSize m_size; // guarded by m_mutex
    bool m_handedOut = false; // guarded by m_mutex
    bool m_lent = false; // guarded by m_mutex
    bool m_refresh = false; // guarded by m_mutex
    bool m_parked = false; // guarded by m_mutex; see awaitsRelease()
    bool m_stopping = false; // guarded by m_mutex
    uint64_t m_handedOver = 0; // guarded by m_mutex
    std::thread m_thread;
};

} // namespace quorvane::core
