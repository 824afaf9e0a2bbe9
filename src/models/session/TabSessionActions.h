/// What a session tab's window asks the core for a tab's session: make it the current session
/// when its tab is selected, lock the peer's screen, send Ctrl+Alt+Del, read whether the peer
/// records the session. Failures are logged and swallowed. For the window's thread.
#pragma once

class FFI;

namespace tabsession {

void setCurrent(FFI &ffi);
void lockScreen(FFI &ffi);
void ctrlAltDel(FFI &ffi);
/// Tells the session's recording model what the core reports.
void refreshRecordingStatus(FFI &ffi);

} // namespace tabsession
