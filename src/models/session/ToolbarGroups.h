/// The toolbar groups whose entries this window builds so far, as entry descriptions: the
/// control actions that insert keys on the peer, and the keyboard toggles. Each build reads the
/// session's current values and registers the group's shortcut handlers again. GUI thread.
#pragma once

#include <QList>

#include "models/session/ToolbarMenuItems.h"

class FFI;

/// "Insert Ctrl + Alt + Del" and "Insert Lock", enabled while the peer takes our keyboard.
QList<TTextMenu> toolbarControls(FFI &session);
/// "Swap control-command key" (Mac OS peers) and "swap-left-right-mouse", enabled while the peer
/// takes our keyboard.
QList<TToggleMenu> toolbarKeyboardToggles(FFI &session);
