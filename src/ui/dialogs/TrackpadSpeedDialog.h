/// The dialog that sets a session's trackpad speed: a slider and a number field from 10 to
/// 1000 percent, showing the session's speed once read. OK stores it (and the session's input
/// takes it at once); Cancel leaves it. GUI thread.
#pragma once

class FFI;
class OverlayDialogManager;

void trackpadSpeedDialog(OverlayDialogManager &manager, FFI &session);
