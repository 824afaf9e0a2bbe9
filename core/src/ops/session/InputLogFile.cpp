/*
 * Writes one input call as a JSON line once the "input-log" setting names a path. Arguments are
 * gathered in the descriptor's order, with the caller's replacements laid over the recorded ones.
 */
#include "InputLogFile.h"

#include "Call.h"
#include "CallLogFile.h"
#include "Config.h"
#include "TestHooks.h"
#include "WireText.h"

namespace quorvane::core {

void InputLogFile::append(
    const Config &config, const Call &call, const nlohmann::ordered_json &replaced)
{
    const std::string path = config.text("input-log");
    if (path.empty())
        return;
    // Plain json sorts object keys, so the operation's own order is rebuilt from the descriptor
    // below.
    const nlohmann::json recorded = CallLog::toJson({0, call.op(), call.args()})["args"];
    nlohmann::ordered_json args = nlohmann::ordered_json::object();
    for (const std::string_view name : call.descriptor().argNames) {
        const std::string key(name);
        if (replaced.contains(key)) {
            if (!replaced[key].is_null())
                args[key] = replaced[key];
        } else if (recorded.contains(key)) {
            args[key] = recorded[key];
        }
    }
    // For the password call, {"value": null, "length": 8} has already left out value in the loop
    // above; this one appends length.
    for (const auto &[key, value] : replaced.items()) {
        if (!args.contains(key) && !value.is_null())
            args[key] = value;
    }
    nlohmann::ordered_json line;
    line["op"] = std::string(call.name());
    line["args"] = std::move(args);
    // The arguments come from outside and need not be UTF-8; a plain dump would throw on them.
    const std::string text = jsonText(line) + "\n";

    appendLogLine(path, text, "input log");
}

} // namespace quorvane::core
