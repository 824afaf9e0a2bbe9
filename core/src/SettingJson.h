#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "Config.h"

namespace quorvane::core {

/// A setting that holds JSON (a list of displays, a map of options): its parsed value when it
/// parses to the same kind of value as `fallback`, else `fallback`. A setting that does not
/// parse is logged, so a typo in the environment shows.
nlohmann::ordered_json jsonSetting(
    const Config &config, const std::string &name, const nlohmann::ordered_json &fallback);

/// The entry `key` of a setting holding a JSON object, as text (a non-text value in its JSON
/// form); nothing when the setting or the entry is absent.
std::optional<std::string> settingEntry(
    const Config &config, const std::string &setting, const std::string &key);

/// A flag setting with a default for when it is not set at all.
bool flagSetting(const Config &config, const std::string &name, bool fallback);

} // namespace quorvane::core
