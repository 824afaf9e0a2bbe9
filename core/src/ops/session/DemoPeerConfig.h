/// What the demo peer is like, read from the core's settings when a session is added:
///   demo-displays   "1920x1080,1280x720": one size per display, at most 3840×2160 (default one
///                   display of 1920×1080)
///   demo-fps        frames per second, 1 … 1000; 0 hands frames over as fast as they are read
///                   (default 30)
///   demo-password   when set, the peer asks for it ("input-password")
///   demo-2fa        when set, the six-digit code the peer asks for ("input-2fa") once the
///                   password is given
///   demo-cursor-ms  every so many milliseconds the peer switches its cursor's shape and moves
///                   it (default 8000; 0 keeps the cursor still)
///   demo-version    the version the peer reports (default 1.4.0)
///   demo-connect-ms how long the peer takes to let the user in, showing "Connecting..."
///                   meanwhile (default 0, at most 10000)
///   demo-first-frame-ms  how long the first frame takes once the user is in (default 0, at
///                   most 10000)
///   demo-shell      the program behind the peer's terminals (default /bin/sh)
///   demo-files-dir  the folder that is the peer's whole file system (default
///                   "<data dir>/demo-peer-files")
///   demo-print-job  "Y": the peer sends this machine a print job a second's frames into the
///   session use-texture-render  frames go into the display's pixel-buffer texture once the
///                   application registered one, instead of being announced on the stream
/// and what DemoPeerPlatform.h lists of its platform, drivers and codecs.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DemoPeerPlatform.h"
#include "FramePainter.h"

namespace quorvane::core {

class Config;

struct DemoPeerConfig {
    static constexpr int kMaxWidth = 3840;
    static constexpr int kMaxHeight = 2160;
    static constexpr int kMaxFps = 1000;
    static constexpr std::chrono::milliseconds kMaxDelay {10000};

    std::vector<FrameSize> displays {{1920, 1080}};
    int fps = 30;
    std::chrono::milliseconds cursorPeriod {8000};
    std::chrono::milliseconds connectDelay {0};
    std::chrono::milliseconds firstFrameDelay {0};
    std::string password;
    std::string secondFactor;
    std::string version = "1.4.0";
    std::string shell = "/bin/sh";
    std::filesystem::path filesRoot;
    bool useTextureRender = false;
    bool printJob = false;
    /// Its platform, drivers and codecs (DemoPeerPlatform.h lists their settings).
    DemoPlatform platform;

    static DemoPeerConfig read(const Config &config);
    /// Whether the password lets a user in: any does when none is configured. Takes as long
    /// however early the texts differ.
    bool acceptsPassword(const std::string &given) const;
    /// "WIDTHxHEIGHT" within the limits; nothing otherwise.
    static std::optional<FrameSize> parseSize(std::string_view text);
    static bool fits(FrameSize size);
};

} // namespace quorvane::core
