#pragma once

#include <string>

namespace quorvane::core {

/// The English text of a text key that is not itself readable English ("desk_tip"); the key
/// itself for every other key. A key with a value in braces ("Install {Velthar} Printer") reads
/// the text of its pattern ("Install {} Printer") with the value in place of the braces.
std::string englishText(const std::string &key);

} // namespace quorvane::core
