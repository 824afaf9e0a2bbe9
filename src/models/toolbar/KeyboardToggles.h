/// The keyboard menu's toggles of one session: swapping Control and Command (Mac OS peers),
/// relative mouse mode, reversing the mouse wheel and swapping the mouse buttons. Each build reads
/// the session's current values and registers the handlers of the group's shortcut ids again.
/// GUI thread.
#pragma once

#include <QList>

#include "models/toolbar/ToolbarMenuItems.h"

class FFI;

/// The toggles the session offers now, in menu order; a toggle the session does not let the
/// user change has no change handler. Its shortcut ids ("toggle_swap_ctrl_cmd",
/// "toggle_swap_left_right_mouse") get a handler that sets the opposite of the value read.
QList<TToggleMenu> toolbarKeyboardToggles(FFI &session);
