/// The physical key of a native key event as a USB HID usage of the keyboard page: Linux evdev
/// key codes, and X11 key codes (the evdev code plus 8). Pure; Qt-free.
#pragma once

#include <cstdint>
#include <optional>

namespace scancodes {

/// Where X11 key codes start over evdev codes.
constexpr uint32_t kX11Offset = 8;

/// The full usage (page 7 in the upper 16 bits) of an evdev key code; none for a code the
/// table does not know.
std::optional<uint32_t> usbHidFromEvdev(uint32_t evdevCode);
/// The same for an X11 key code.
std::optional<uint32_t> usbHidFromX11Keycode(uint32_t keycode);

} // namespace scancodes
