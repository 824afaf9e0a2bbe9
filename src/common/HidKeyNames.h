/// The names a keyboard shortcut uses for physical keys: only keys of the USB HID keyboard page
/// (7) have one, looked up by their usage id. Pure; Qt-free.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace hidkeys {

/// The keyboard usage page of the USB HID usage tables.
constexpr uint32_t kKeyboardPage = 7;

/// A physical key as a full HID usage: page in the upper 16 bits, usage id in the lower 16.
constexpr uint32_t usage(uint32_t page, uint32_t id)
{
    return (page << 16) | (id & 0xffffu);
}

/// The key's name ("a", "digit1", "enter", "page_up", "arrow_left", ...), or nothing for a key
/// that cannot be bound (Escape, punctuation, Caps Lock, F13 and above, the keypad apart from
/// its Enter, and every key outside the keyboard page).
std::optional<std::string_view> physicalKeyName(uint32_t hidUsage);

} // namespace hidkeys
