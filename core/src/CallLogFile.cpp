#include "CallLogFile.h"

#include <array>
#include <cstdio>
#include <mutex>
#include <string_view>

#include "Config.h"
#include "CoreLog.h"
#include "TestHooks.h"
#include "WireText.h"

namespace quorvane::core {

namespace {

constexpr std::array<std::string_view, 6> kCallLogSecretArgs {
    "password", "osPassword", "connToken", "code", "key", "implKey"};

bool isSecretArg(std::string_view op, std::string_view arg)
{
    if (op == "session_input_os_password" && arg == "value")
        return true;
    for (const std::string_view secret : kCallLogSecretArgs) {
        if (arg == secret)
            return true;
    }
    return false;
}

} // namespace

void appendToCallLog(const Config &config, OpId op, const ArgList &args)
{
    const std::string_view name = descriptor(op).name;
    if (!name.starts_with("session_"))
        return;
    const std::string path = config.text("call-log");
    if (path.empty())
        return;
    nlohmann::json line = CallLog::toJson({0, op, args});
    line.erase("seq");
    for (auto &[arg, value] : line["args"].items()) {
        if (isSecretArg(name, arg))
            value
                = {{"length", value.is_string() ? value.get_ref<const std::string &>().size() : 0}};
    }
    // The arguments come from outside and need not be UTF-8; a plain dump would throw on them.
    const std::string text = jsonText(nlohmann::ordered_json(line)) + "\n";

    static std::mutex s_callLogMutex; // one line at a time
    std::lock_guard lock(s_callLogMutex);
    // Opened for each line: the file may be moved away or removed between two calls.
    std::FILE *file = std::fopen(path.c_str(), "a");
    if (!file) {
        logLine("cannot append to the call log " + path);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

} // namespace quorvane::core
