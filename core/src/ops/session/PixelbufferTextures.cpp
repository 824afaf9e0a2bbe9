/*
 * Keeps one texture entry per display behind a mutex and hands each frame to the texture's own
 * callback.
 */
#include "PixelbufferTextures.h"

namespace quorvane::core {

void PixelbufferTextures::set(uint64_t display, uint64_t address)
{
    std::lock_guard lock(m_mutex);
    // Registering again, even with the same address, starts a fresh entry, so hasWritten() is
    // false until the next write().
    if (address == 0)
        m_textures.erase(display);
    else
        m_textures[display]
            = {reinterpret_cast<const QuorvanePixelbufferTexture *>(address), false};
}

bool PixelbufferTextures::write(int display, const uint8_t *rgba, std::size_t size, FrameSize frame)
{
    if (display < 0)
        return false;
    std::lock_guard lock(m_mutex);
    const auto it = m_textures.find(uint64_t(display));
    if (it == m_textures.end() || !it->second.texture || !it->second.texture->on_rgba)
        return false;
    // The callback runs under m_mutex, which is not recursive, so it must not call back into this
    // object.
    it->second.texture->on_rgba(it->second.texture->user, rgba, size, frame.width, frame.height);
    it->second.written = true;
    return true;
}

bool PixelbufferTextures::hasWritten(int display) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_textures.find(uint64_t(display));
    return it != m_textures.end() && it->second.written;
}

} // namespace quorvane::core
