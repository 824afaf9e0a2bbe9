#pragma once

#include <string>

namespace quorvane::core {

/// The English text of a text key that is not itself readable English ("desk_tip"); the key
/// itself for every other key.
std::string englishText(const std::string &key);

} // namespace quorvane::core
