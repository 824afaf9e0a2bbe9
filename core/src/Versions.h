#pragma once

#include <cstdint>
#include <string_view>

namespace quorvane::core {

/// A number that orders versions "a.b.c[.d]": up to four dot-separated parts, each read as its
/// leading digits (at most 9999); missing parts count as 0, anything after a part's digits
/// ("-beta") is ignored.
int64_t versionToNumber(std::string_view version);

} // namespace quorvane::core
