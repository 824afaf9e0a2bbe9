// The stand-in's start settings:
//   "main-args"              a JSON array of texts (default []), or null for no window
//   "disable-installation"   a flag
//   "app-name"               the application's name ("Velthar"), shared with the main family

#include <nlohmann/json.hpp>

#include "Core.h"
#include "CoreLog.h"
#include "StartSettings.h"
#include "ops/main/Identity.h"

namespace quorvane::start {

namespace {

std::optional<std::vector<std::string>> mainArgsSetting(const std::string &text)
{
    const nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_null())
        return std::nullopt;
    std::vector<std::string> arguments;
    if (!value.is_array()) {
        core::logLine("the setting main-args is neither null nor a list of texts; ignored");
        return arguments;
    }
    for (const nlohmann::json &item : value) {
        if (item.is_string())
            arguments.push_back(item.get<std::string>());
        else
            core::logLine("the setting main-args holds a value that is not a text; skipped");
    }
    return arguments;
}

} // namespace

StartSettings currentStartSettings()
{
    core::Core &core = core::Core::instance();
    StartSettings settings;
    if (const std::optional<std::string> mainArgs = core.config().value("main-args"))
        settings.mainArgs = mainArgsSetting(*mainArgs);
    settings.disableInstallation = core.config().flag("disable-installation");
    settings.appName = core::appName(core);
    return settings;
}

} // namespace quorvane::start
