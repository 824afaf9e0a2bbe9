/// What the demo peer's user sees of the input a session sends: where the mouse was sent last
/// and the text typed so far (its last characters), drawn over the peer's screens so a picture
/// of the session shows the round trip. Written by the session's input operations, read by the
/// frame threads. Safe from any thread.
#pragma once

#include <mutex>
#include <optional>
#include <string>

namespace quorvane::core {

class DemoScreenInput
{
public:
    struct Snapshot {
        std::optional<std::pair<int, int>> pointer; ///< desktop coordinates
        std::string text; ///< printable ASCII; anything else shows as '?'
    };

    static constexpr std::size_t kShownCharacters = 48;

    void pointerAt(int x, int y);
    /// A key went down: its character is added; backspace takes the last one away, return
    /// starts a new line (the shown text is emptied).
    void keyDown(const std::string &character, int usbHid);
    void typed(const std::string &text);
    Snapshot snapshot() const;

private:
    void add(const std::string &text); // m_mutex held

    mutable std::mutex m_mutex;
    Snapshot m_state; // guarded by m_mutex
};

} // namespace quorvane::core
