/// Where the frame sources of closed sessions and switched-off displays go. A source is freed at
/// once unless the application holds the address of its frame (it read it through
/// session_get_rgba and has not released it): it may be copying that frame on its own thread
/// while a worker closes the session. Such a source keeps that frame only, until the
/// application releases it (session_next_rgba) or, failing that, for a grace time. Safe from
/// any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Uuid.h"

namespace quorvane::core {

class FrameSource;

class FrameGraveyard
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kGrace {3};

    FrameGraveyard() = default;
    ~FrameGraveyard();
    FrameGraveyard(const FrameGraveyard &) = delete;
    FrameGraveyard &operator=(const FrameGraveyard &) = delete;

    /// Stops the sources of the session's displays and frees those whose frame nobody holds.
    void bury(const Uuid &session, std::vector<std::shared_ptr<FrameSource>> sources);
    /// The application released the frame of that display: frees its source if kept here, and
    /// answers whether it was.
    bool release(const Uuid &session, int display);
    /// Frees the sources kept past their grace time at `now`. The graveyard's own thread calls
    /// it when a grace time ends; tests call it with a time of their choosing.
    void sweep(Clock::time_point now);
    /// Sources kept, of every session or of one.
    std::size_t size() const;
    std::size_t size(const Uuid &session) const;

private:
    struct Grave {
        Uuid session;
        int display = 0;
        Clock::time_point freeAt;
        std::shared_ptr<FrameSource> source;
    };
    void keepSweeping();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Grave> m_graves; // guarded by m_mutex
    bool m_stopping = false; // guarded by m_mutex
    std::thread m_sweeper; // started with the first grave
};

} // namespace quorvane::core
