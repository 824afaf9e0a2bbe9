/// What the core's start exports answer, as this build of the core is configured: the stand-in
/// reads its settings, the Windows stub DLL its environment.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quorvane::start {

struct StartSettings {
    /// The extra entry-point arguments; nothing when the core deals with the process itself
    /// and no window is wanted.
    std::optional<std::vector<std::string>> mainArgs = std::vector<std::string>();
    bool disableInstallation = false;
    /// The application's name, UTF-8.
    std::string appName = "Velthar";
};

/// Defined once per library that carries the start exports.
StartSettings currentStartSettings();

} // namespace quorvane::start
