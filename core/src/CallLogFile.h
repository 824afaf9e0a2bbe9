/// The call log that lets an end-to-end test check from outside what the application asked of
/// the core: with the setting "call-log" (QUORVANE_CALL_LOG) naming a file, every session
/// operation appends one JSON line {"op": ..., "args": {...}}, flushed at once. Passwords, codes,
/// keys and connection tokens appear as their length only. Safe from any thread.
#pragma once

#include <string>

#include "Call.h"

namespace quorvane::core {

class Config;

void appendToCallLog(const Config &config, OpId op, const ArgList &args);

/// Appends `line` to the file at `path`, opened for this line alone (it may be moved away or
/// removed between two lines); one line at a time across threads. `what` names the file in the
/// log line written when it cannot be opened.
void appendLogLine(const std::string &path, const std::string &line, const char *what);

} // namespace quorvane::core
