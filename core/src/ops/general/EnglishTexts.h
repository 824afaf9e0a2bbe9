#pragma once

#include <string>

namespace quorvane::core {

/// The English text of a text key that is not itself readable English ("desk_tip"), from a
/// table; a key missing from it that reads as a name ("some_new_tip") answers its words ("Some
/// new"); every other key answers itself.
std::string englishText(const std::string &key);

} // namespace quorvane::core
