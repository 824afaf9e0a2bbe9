/// Keeps the frame sources of closed sessions and switched-off displays alive for a while. The
/// application may be copying a handed-out frame on its own thread while a worker closes the
/// session; the frame must outlive that copy. Safe from any thread.
#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace quorvane::core {

class FrameSource;

class FrameGraveyard
{
public:
    /// Stops the sources and keeps them for the grace time; frees those kept longer.
    void bury(std::vector<std::shared_ptr<FrameSource>> sources);
    std::size_t size() const;

private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kGrace {3};

    struct Grave {
        Clock::time_point buried;
        std::shared_ptr<FrameSource> source;
    };
    mutable std::mutex m_mutex;
    std::deque<Grave> m_graves; // oldest first; guarded by m_mutex
};

} // namespace quorvane::core
