/// The demo peer's user at work: from time to time the peer switches its cursor to another
/// shape (sending the image the first time, afterwards only its id) and moves the cursor along
/// an arc over the display, as "cursor_position" events. A thread of its own; start and stop
/// from the session's worker.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "FramePainter.h"

namespace quorvane::core {

class EventChannel;

class DemoCursorMotion
{
public:
    /// Moves every `period`; a zero period never moves.
    DemoCursorMotion(EventChannel &events, std::chrono::milliseconds period);
    ~DemoCursorMotion(); ///< stop()
    DemoCursorMotion(const DemoCursorMotion &) = delete;
    DemoCursorMotion &operator=(const DemoCursorMotion &) = delete;

    /// Reports where the cursor stands in `area` (the shown display, in the peer's desktop
    /// coordinates), then starts the moves.
    void start(FrameRect area);
    void stop();

private:
    void run(FrameRect area);
    /// Waits `delay`; false when stopped meanwhile.
    bool sleep(std::chrono::milliseconds delay);
    void switchShape();
    void postPosition(int x, int y);

    EventChannel &m_events;
    const std::chrono::milliseconds m_period;
    std::set<std::string> m_sentImages; // after start, only the thread touches it
    std::size_t m_next = 1; // the arrow is sent when the connection opens

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false; // guarded by m_mutex
    std::thread m_thread;
};

} // namespace quorvane::core
