/// A key event of a session view as its input model takes it: the physical key from the native
/// scan code (on X11 the key code), the modifiers told left from right, and the character.
#pragma once

#include <optional>

#include "models/input/KeyEvent.h"

class QKeyEvent;

/// None for an event the session does not forward (the release Qt adds to an auto-repeat).
std::optional<KeyEvent> sessionKeyEvent(const QKeyEvent &event);
