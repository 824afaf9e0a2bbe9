// Common values and the process environment.

#include <atomic>
#include <cstdlib>
#include <map>

#include "Core.h"
#include "MainFamily.h"
#include "QuorvaneMainOpTable.h"
#include "SettingJson.h"

namespace quorvane::core {

namespace {

/// Common values the stand-in answers when the setting "common" does not name them.
const std::map<std::string, std::string> kCommonDefaults = {
    {"is-printer-installed", "false"},
    // Empty: the application decides from "access-mode" and "allow-remote-config-modification".
    {"is-remote-modify-enabled-by-control-permissions", ""},
};

std::string commonValue(const Config &config, const std::string &key)
{
    if (auto value = settingEntry(config, "common", key))
        return *value;
    const auto it = kCommonDefaults.find(key);
    return it == kCommonDefaults.end() ? std::string() : it->second;
}

/// A portable environment variable name: letters, digits and '_', not starting with a digit.
/// Anything else ("A=B", an empty name) would change another variable than the one named.
bool isVariableName(const std::string &name)
{
    if (name.empty() || (name[0] >= '0' && name[0] <= '9'))
        return false;
    for (const char c : name) {
        const bool ok = c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')
            || (c >= '0' && c <= '9');
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

void registerEnvironmentOps(Core &core)
{
    Registry &r = core.registry();
    Config &config = core.config();

    r.on(op::main_get_common,
        [&config](Call &c) { return Value::text(commonValue(config, c.text("key"))); });
    r.on(op::main_get_common_sync, [&config](Call &c) {
        const std::string &key = c.text("key");
        if (key == "transfer-job-id") {
            // Ids of file jobs: unique within the process, counted up from 1.
            static std::atomic<int64_t> nextJobId {1};
            return Value::text(std::to_string(nextJobId++));
        }
        return Value::text(commonValue(config, key));
    });

    r.on(op::main_get_env, [](Call &c) {
        const std::string &key = c.text("key");
        if (!isVariableName(key))
            return Reply::failure("INVALID_ARGUMENT", "not an environment variable name: " + key);
        const char *value = std::getenv(key.c_str());
        return Reply(Value::text(value ? value : ""));
    });
    r.on(op::main_set_env, [](Call &c) {
        const std::string &key = c.text("key");
        if (!isVariableName(key))
            return Reply::failure("INVALID_ARGUMENT", "not an environment variable name: " + key);
        ::setenv(key.c_str(), c.text("value").c_str(), 1);
        return Reply::ok();
    });
}

} // namespace quorvane::core
