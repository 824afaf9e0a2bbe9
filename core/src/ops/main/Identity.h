/// This machine's identity as the stand-in keeps it in the store "identity": its ID (nine
/// digits, or the setting "my-id"), its UUID and the computer name the windows report. The ID
/// and UUID are made on first use and kept across restarts.
#pragma once

#include <string>

namespace quorvane::core {

class Core;

std::string myId(Core &core);
std::string machineUuid(Core &core);
std::string deviceName(Core &core);
std::string appName(Core &core);

} // namespace quorvane::core
