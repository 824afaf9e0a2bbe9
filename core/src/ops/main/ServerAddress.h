#pragma once

#include <string_view>

namespace quorvane::core {

/// Whether `server` is a server address as the ID and relay server settings take it: a host
/// name, an IPv4 address or a bracketed IPv6 address, optionally followed by ":" and a port
/// from 1 to 65535. No scheme, path, user or blank.
bool isServerAddress(std::string_view server);

} // namespace quorvane::core
