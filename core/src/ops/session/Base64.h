#pragma once

#include <string>
#include <string_view>

namespace quorvane::core {

/// Standard base64 with padding.
std::string base64Encode(std::string_view bytes);

} // namespace quorvane::core
