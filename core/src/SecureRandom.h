#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::core {

/// Bytes from the kernel's random source, for passwords, tokens and identities.
std::vector<uint8_t> secureRandomBytes(std::size_t count);

/// `length` characters drawn uniformly from `alphabet` (at most 256 characters).
std::string secureRandomText(std::size_t length, std::string_view alphabet);

} // namespace quorvane::core
