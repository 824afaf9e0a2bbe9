/// The lock keys' states of the local keyboard (caps, num and scroll lock), read from the
/// windowing system whenever they are asked for. GUI thread.
#pragma once

#include <memory>

struct LockStates {
    bool capsLock = false;
    bool numLock = false;
    bool scrollLock = false;

    bool operator==(const LockStates &) const = default;
};

class KeyboardLocks
{
public:
    virtual ~KeyboardLocks() = default;

    virtual LockStates current() const = 0;

    /// This machine's reader; one that reads every lock as off where the windowing system
    /// cannot tell.
    static std::unique_ptr<KeyboardLocks> create();
};
