/// One key event of a session view as the input model takes it: down, repeat or up, the
/// physical key as a full USB HID usage, the logical key where it matters (the modifiers, told
/// left from right), the character it types and its time stamp.
#pragma once

#include <chrono>
#include <optional>

#include <QString>

struct KeyEvent {
    enum class Kind { down, repeat, up };
    /// The logical keys the input model tells apart; every other key is `other`.
    enum class Logical {
        other,
        altLeft,
        altRight,
        controlLeft,
        controlRight,
        shiftLeft,
        shiftRight,
        metaLeft,
        metaRight,
        superKey,
        altGraph,
    };

    Kind kind = Kind::down;
    /// A full USB HID usage: page in the upper 16 bits (7 for the keyboard), usage id below.
    quint32 physicalKey = 0;
    Logical logicalKey = Logical::other;
    std::optional<QString> character;
    std::chrono::milliseconds timeStamp {0};

    bool operator==(const KeyEvent &) const = default;
};
