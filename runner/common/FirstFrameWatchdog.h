/// Watches for a window's first frame: while none came, each tick of a 200 ms timer asks for a
/// redraw (ticks 1 and 2), then nudges the view (ticks 3 to 25), and at tick 26 gives up with a
/// debug line. A show of the window before its first frame starts the count again; after the
/// first frame one last nudge ends the watch for good. The owner runs the timer and carries
/// out the actions; this class only decides. Qt-free and Win32-free.
#pragma once

#include <cstdint>
#include <string_view>

namespace runner {

class FirstFrameWatchdog
{
public:
    static constexpr uintptr_t kTimerId = 0xFB15;
    static constexpr uint32_t kTickMs = 200;
    static constexpr uint32_t kLastRedrawTick = 2;
    static constexpr uint32_t kLastNudgeTick = 25;
    static constexpr std::string_view kGiveUpLine
        = "quorvane: Ui window did not render its first frame, giving up.\n";

    /// What the owner does on a tick.
    struct Step {
        bool redraw = false;
        bool nudge = false;
        bool giveUp = false; ///< write kGiveUpLine
        bool stopTimer = false;
        bool operator==(const Step &) const = default;
    };

    /// A timer tick; `hasView` is whether the window still has its view.
    Step tick(bool hasView);
    /// The view drew its first frame.
    void firstFrameRendered() { m_firstFrame = true; }
    /// The window was shown: true when the owner must (re)start the timer.
    bool shown(bool hasView);

    bool hasFirstFrame() const { return m_firstFrame; }
    uint32_t ticks() const { return m_ticks; }

private:
    bool m_firstFrame = false;
    uint32_t m_ticks = 0;
};

} // namespace runner
