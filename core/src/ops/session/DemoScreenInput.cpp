/*
 * Keeps the last pointer position and a short tail of typed text behind one mutex. Input methods
 * change this state, and snapshot() hands out a copy, so a reader can draw from it without holding
 * the lock.
 */
#include "DemoScreenInput.h"

namespace quorvane::core {

namespace {

constexpr int kUsageReturn = 0x28;
constexpr int kUsageBackspace = 0x2A;

} // namespace

void DemoScreenInput::pointerAt(int x, int y)
{
    std::lock_guard lock(m_mutex);
    m_state.pointer = std::make_pair(x, y);
}

void DemoScreenInput::keyDown(const std::string &character, int usbHid)
{
    std::lock_guard lock(m_mutex);
    // Tested before the character, so whatever text comes with backspace or return is not added.
    if (usbHid == kUsageBackspace) {
        if (!m_state.text.empty())
            m_state.text.pop_back();
    } else if (usbHid == kUsageReturn) {
        m_state.text.clear();
    } else if (!character.empty()) {
        add(character);
    }
}

void DemoScreenInput::typed(const std::string &text)
{
    std::lock_guard lock(m_mutex);
    add(text);
}

void DemoScreenInput::add(const std::string &text)
{
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 && u < 0xC0)
            continue; // the rest of a multi-byte character counts once
        // Storing one byte per character lets backspace remove exactly one: "é" arrives as two
        // bytes and is kept as a single '?'.
        m_state.text += (u >= 0x20 && u < 0x7F) ? c : '?';
    }
    // Drops from the front: at 50 characters the oldest 2 go and 48 remain.
    if (m_state.text.size() > kShownCharacters)
        m_state.text.erase(0, m_state.text.size() - kShownCharacters);
}

DemoScreenInput::Snapshot DemoScreenInput::snapshot() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

} // namespace quorvane::core
