/// The call log that lets an end-to-end test check from outside what the application asked of
/// the core: with the setting "call-log" (QUORVANE_CALL_LOG) naming a file, every session
/// operation appends one JSON line {"op": ..., "args": {...}}, flushed at once. Passwords, codes,
/// keys and connection tokens appear as their length only. Safe from any thread.
#pragma once

#include "Call.h"

namespace quorvane::core {

class Config;

void appendToCallLog(const Config &config, OpId op, const ArgList &args);

} // namespace quorvane::core
