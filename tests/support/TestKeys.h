/// Key events as the session view hands them to the input model, and the physical (USB HID)
/// codes the tests press.
#pragma once

#include <optional>

#include <QString>

#include "models/input/KeyEvent.h"

namespace testkeys {

// The upper 16 bits hold the usage page and the lower 16 the key: 0x70004 is key 0x04 on page
// 0x07.
constexpr quint32 kA = 0x70004;
constexpr quint32 kV = 0x70019;
constexpr quint32 kW = 0x7001A;
// A right-hand modifier is its left-hand one plus 4, as in 0xE1 and 0xE5 for Shift.
constexpr quint32 kLeftControl = 0x700E0;
constexpr quint32 kLeftShift = 0x700E1;
constexpr quint32 kLeftAlt = 0x700E2;
constexpr quint32 kRightShift = 0x700E5;
constexpr quint32 kRightAlt = 0x700E6;

// Fields not set here keep the defaults of KeyEvent.
inline KeyEvent key(KeyEvent::Kind kind, quint32 physical,
    KeyEvent::Logical logical = KeyEvent::Logical::other,
    std::optional<QString> character = std::nullopt)
{
    KeyEvent event;
    event.kind = kind;
    event.physicalKey = physical;
    event.logicalKey = logical;
    event.character = std::move(character);
    return event;
}

inline KeyEvent down(quint32 physical, KeyEvent::Logical logical = KeyEvent::Logical::other,
    std::optional<QString> character = std::nullopt)
{
    return key(KeyEvent::Kind::down, physical, logical, std::move(character));
}

// Repeats carry the logical key `other` and no character; a test that needs them calls key()
// directly.
inline KeyEvent repeat(quint32 physical)
{
    return key(KeyEvent::Kind::repeat, physical);
}

// A release never carries a character, unlike down().
inline KeyEvent up(quint32 physical, KeyEvent::Logical logical = KeyEvent::Logical::other)
{
    return key(KeyEvent::Kind::up, physical, logical);
}

} // namespace testkeys
