#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane::core {

/// A session id: a UUID's 16 raw bytes in written order.
struct Uuid {
    std::array<uint8_t, 16> bytes {};

    /// The standard text form, lower case: 8-4-4-4-12 hex digits.
    std::string toString() const;
    /// Parses the standard text form (either case); nothing when it is not one.
    static std::optional<Uuid> parse(std::string_view text);

    auto operator<=>(const Uuid &) const = default;
};

} // namespace quorvane::core
