/*
 * Reads settings whose text is JSON, or a flag, from a Config, with a default for what is absent.
 * An object setting that does not parse is logged and then acts as one without entries.
 */
#include "SettingJson.h"

#include "CoreLog.h"

namespace quorvane::core {

nlohmann::ordered_json jsonSetting(
    const Config &config, const std::string &name, const nlohmann::ordered_json &fallback)
{
    const auto text = config.value(name);
    if (!text)
        return fallback;
    // The false turns exceptions off: bad text yields a discarded value, which the check below
    // catches.
    auto parsed = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (parsed.is_discarded() || parsed.type() != fallback.type()) {
        logLine("the setting " + name + " is not a JSON " + fallback.type_name()
            + "; using the default");
        return fallback;
    }
    return parsed;
}

std::optional<std::string> settingEntry(
    const Config &config, const std::string &setting, const std::string &key)
{
    const auto object = jsonSetting(config, setting, nlohmann::ordered_json::object());
    const auto it = object.find(key);
    if (it == object.end())
        return std::nullopt;
    // dump() would put quotes round a string.
    return it->is_string() ? it->get<std::string>() : it->dump();
}

bool flagSetting(const Config &config, const std::string &name, bool fallback)
{
    return config.value(name) ? config.flag(name) : fallback;
}

} // namespace quorvane::core
