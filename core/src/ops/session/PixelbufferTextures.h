/// The pixel-buffer textures the application registered for a session's displays, and the
/// frames the demo peer draws into them instead of announcing them on the stream. Replacing or
/// withdrawing a display's texture waits for a frame being written into it, so once the
/// registration call returned the core never touches the old texture again. Safe from any
/// thread.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>

#include "FramePainter.h"
#include "QuorvaneTexture.h"

namespace quorvane::core {

class PixelbufferTextures
{
public:
    /// Registers the texture at `address` for `display`; 0 withdraws the display's texture.
    void set(uint64_t display, uint64_t address);
    /// Writes a frame into the display's texture. False when the display has none.
    bool write(int display, const uint8_t *rgba, std::size_t size, FrameSize frame);
    /// Whether a frame was written into the display's current texture yet.
    bool hasWritten(int display) const;

private:
    struct Entry {
        const QuorvanePixelbufferTexture *texture = nullptr;
        bool written = false;
    };
    // Held while a frame is written, so a registration waits for that write to end.
    mutable std::mutex m_mutex;
    std::map<uint64_t, Entry> m_textures; // guarded by m_mutex
};

} // namespace quorvane::core
