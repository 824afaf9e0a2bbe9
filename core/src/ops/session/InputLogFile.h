/// The input log that lets a user check from outside what reached the peer: with the setting
/// "input-log" (QUORVANE_INPUT_LOG) naming a file, each input operation appends one JSON line
/// {"op": ..., "args": {...}} with its arguments in the operation's order, flushed at once.
/// Safe from any thread.
#pragma once

#include <nlohmann/json.hpp>

namespace quorvane::core {

class Call;
class Config;

class InputLogFile
{
public:
    /// Appends the line of `call`, its arguments as recorded but with the ones `replaced` names
    /// replaced (a null drops the argument; a name the operation lacks is added at the end).
    void append(const Config &config, const Call &call,
        const nlohmann::ordered_json &replaced = nlohmann::ordered_json::object());
};

} // namespace quorvane::core
