#include "Options.h"

#include "Core.h"
#include "CoreLog.h"
#include "SettingJson.h"

namespace quorvane::core {

namespace {

/// NB: the caches carry only a digest of the token; the token itself and the user record are
/// kept here, in a store that holds nothing else.
constexpr const char *kAccountStore = "account";

const char *storeFor(OptionScope scope, const std::string &key)
{
    if (scope == OptionScope::Global)
        return "options";
    return key == "access_token" || key == "user_info" ? kAccountStore : "local";
}

} // namespace

std::optional<std::string> fixedOption(const Config &config, const std::string &key)
{
    return settingEntry(config, "fixed-options", key);
}

std::string readOption(Core &core, OptionScope scope, const std::string &key)
{
    if (auto fixed = fixedOption(core.config(), key))
        return *fixed;
    return core.store(storeFor(scope, key))->get(key);
}

bool writeOption(Core &core, OptionScope scope, const std::string &key, const std::string &value)
{
    if (fixedOption(core.config(), key)) {
        logLine("the option " + key + " is fixed by the build; not changed");
        return false;
    }
    core.store(storeFor(scope, key))->set(key, value);
    return true;
}

} // namespace quorvane::core
