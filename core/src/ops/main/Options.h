/// Reading and writing the local and global options as every part of the main family must:
/// options the build fixes answer their fixed value and refuse changes, and the signed-in
/// account ("access_token", "user_info") lives in a store of its own, apart from the rest.
#pragma once

#include <optional>
#include <string>

namespace quorvane::core {

class Core;
class Config;

enum class OptionScope { Local, Global };

/// The value the build fixes for `key` (setting "fixed-options", a JSON object of texts).
std::optional<std::string> fixedOption(const Config &config, const std::string &key);

std::string readOption(Core &core, OptionScope scope, const std::string &key);
/// Answers false (and logs) when the build fixes the option and the value was not written.
bool writeOption(Core &core, OptionScope scope, const std::string &key, const std::string &value);

} // namespace quorvane::core
