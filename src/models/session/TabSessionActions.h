/// What a session tab's window asks the core for a tab's session: make it the current session
/// when its tab is selected and read whether the peer records the session. Failures are logged
/// and swallowed. For the window's thread.
#pragma once

class FFI;

namespace tabsession {

void setCurrent(FFI &ffi);
/// Tells the session's recording model what the core reports.
void refreshRecordingStatus(FFI &ffi);

} // namespace tabsession
