/*
 * Writes selected calls as JSON lines to the file named by a setting. A call is first filtered by
 * its operation's name, then turned into JSON with its secret arguments masked, and handed to a
 * general append function that serialises writers.
 */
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
    // "value" is too common a name for the secret list, so it is masked for this operation alone
    // and stays readable elsewhere.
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
    // The session's operations, and the connection manager's decisions and messages (not its
    // twice-a-second count check).
    const bool logged = name.starts_with("session_")
        || (name.starts_with("cm_") && name != "cm_check_clients_length");
    if (!logged)
        return;
    // Looked up on each logged call, so a changed setting applies from the next one; an empty path
    // turns logging off.
    const std::string path = config.text("call-log");
    if (path.empty())
        return;
    // The record is built just to reuse the JSON form of CallLog, so its sequence number of 0
    // means nothing and is dropped.
    nlohmann::json line = CallLog::toJson({0, op, args});
    line.erase("seq");
    // The text "abc" becomes {"length": 3}. The length counts bytes, not characters, and is 0 for
    // a value that is not a JSON string.
    for (auto &[arg, value] : line["args"].items()) {
        if (isSecretArg(name, arg))
            value
                = {{"length", value.is_string() ? value.get_ref<const std::string &>().size() : 0}};
    }
    // The arguments come from outside and need not be UTF-8; a plain dump would throw on them.
    appendLogLine(path, jsonText(nlohmann::ordered_json(line)) + "\n", "call log");
}

void appendLogLine(const std::string &path, const std::string &line, const char *what)
{
    // One lock for the whole process, whatever the path, so lines from two threads cannot
    // interleave.
    static std::mutex s_logLineMutex;
    std::lock_guard lock(s_logLineMutex);
    std::FILE *file = std::fopen(path.c_str(), "a");
    // The line is dropped, and the caller is not told.
    if (!file) {
        logLine(std::string("cannot append to the ") + what + " " + path);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), file);
    std::fclose(file);
}

} // namespace quorvane::core
