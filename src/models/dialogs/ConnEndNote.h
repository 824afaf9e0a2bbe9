/// Closing a session by the user's hand: when the session may ask for a note at the end of the
/// connection, the note dialog comes first, and the user may cancel the close there. GUI
/// thread.
#pragma once

#include <QFuture>

class FFI;

/// True when the user cancelled the close in the connection-end note; false at once when there
/// is no note to ask for, and false when the dialog could not be shown (logged).
QFuture<bool> closeCancelledByNote(FFI &session);
