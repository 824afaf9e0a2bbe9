#include "InputLogFile.h"

#include <cstdio>
#include <iostream>

#include "Call.h"
#include "Config.h"
#include "TestHooks.h"

namespace quorvane::core {

void InputLogFile::append(
    const Config &config, const Call &call, const nlohmann::ordered_json &replaced)
{
    const std::string path = config.text("input-log");
    if (path.empty())
        return;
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
    for (const auto &[key, value] : replaced.items()) {
        if (!args.contains(key) && !value.is_null())
            args[key] = value;
    }
    nlohmann::ordered_json line;
    line["op"] = std::string(call.name());
    line["args"] = std::move(args);
    const std::string text = line.dump() + "\n";

    std::lock_guard lock(m_mutex);
    // Opened for each line: the file may be moved away or removed between two inputs.
    std::FILE *file = std::fopen(path.c_str(), "a");
    if (!file) {
        std::cerr << "quorvane: cannot append to the input log " << path << '\n';
        return;
    }
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

} // namespace quorvane::core
