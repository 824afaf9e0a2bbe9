/// What the demo peer says about its platform, read from the core's settings with the rest of
/// the peer, so a session can meet each kind of peer the menus tell apart:
///   demo-platform         "Linux" (default), "Windows", "Mac OS" or "Android"
///   demo-sas              "Y": secure attention sequence enabled
///   demo-wayland          "Y": a peer on Wayland ("is_wayland")
///   demo-installed        "N": a peer that is not installed (default installed)
///   demo-file-clipboard   "Y": it reports a file clipboard ("has_file_clipboard")
///   demo-privacy-mode     "Y": it supports privacy mode (the feature "privacy_mode")
///   demo-privacy-impls    its privacy-mode implementations, keys separated by commas
///                         ("privacy_mode_impl_mag,privacy_mode_impl_virtual_display"), each
///                         labelled by its key and "_tip"; "none" lists none; unset, the peer
///                         names no implementations at all
///   demo-idd              its virtual-display driver: "quorvane" or "amyuni" (default none)
///   demo-virtual-displays how many virtual displays are plugged in at the start (0 … 4)
///   demo-codecs           the codecs besides VP9 a session may use, from "vp8", "av1", "h264"
///                         and "h265", separated by commas (default "vp8"; "none": none)
/// Whether the peer serves one window per display follows its version (demo-version).
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace quorvane::core {

class Config;

struct DemoPlatform {
    static constexpr int kMaxVirtualDisplays = 4;
    enum class Driver { none, own, other };

    std::string platform = "Linux";
    bool sasEnabled = false;
    bool wayland = false;
    bool installed = true;
    bool fileClipboard = false;
    bool privacyMode = false;
    /// Implementation keys; none when the peer does not name them.
    std::optional<std::vector<std::string>> privacyImpls;
    Driver driver = Driver::none;
    int virtualDisplays = 0;
    std::vector<std::string> codecs {"vp8"};

    static DemoPlatform read(const Config &config);

    /// "platform_additions" as the peer sends it, with `plugged` virtual displays (the indexes
    /// for our own driver, their count for the other).
    nlohmann::ordered_json additions(const std::vector<int> &plugged) const;
    /// {"privacy_mode": bool}.
    nlohmann::ordered_json features() const;
    /// {"vp8": bool, "av1": bool, "h264": bool, "h265": bool}.
    nlohmann::ordered_json alternativeCodecs() const;
    /// The codec the peer encodes with for a session preferring `preference`: that codec when
    /// the session may use it, else VP9.
    std::string codecInUse(const std::string &preference) const;
};

} // namespace quorvane::core
