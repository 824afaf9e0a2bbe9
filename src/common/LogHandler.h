/// The process's one log handler, installed by the program's main before anything logs.
#pragma once

/// Installs the log handler: time, level and [category] before each line, secrets redacted,
/// control characters escaped, written to standard error. It holds no state that is destroyed
/// at exit, so Qt's own last messages (from its libraries' destructors) are handled too.
void installLogHandler();
