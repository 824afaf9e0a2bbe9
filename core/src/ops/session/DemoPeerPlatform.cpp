/*
 * Reads the demo peer's platform traits from the settings and renders them as the JSON a session
 * receives. Reading fills a plain struct once; the other methods only look at it, so they give the
 * same answer for the same arguments. Codecs are kept in lower case for comparing and for JSON
 * keys, and turn upper case only when the one in use is named.
 */
#include "DemoPeerPlatform.h"

#include <algorithm>
#include <cctype>

#include "Config.h"
#include "CoreLog.h"
#include "SettingJson.h"

namespace quorvane::core {

namespace {

// Both the filter for the demo-codecs setting and the keys of alternativeCodecs(), in this order;
// a codec added here becomes selectable and reported together.
const char *const kAlternatives[] = {"vp8", "av1", "h264", "h265"};

std::vector<std::string> commaList(const std::string &text)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    // The end counts as a last comma: for "vp8, ,av1" the pieces are "vp8", a blank that is
    // dropped and "av1", then start becomes 10, past the size of 9, and the loop ends. An empty
    // text yields no items.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        std::string item = text.substr(start, comma - start);
        // Removes white space everywhere in the item, not just at its ends, so "h 264" reads as
        // "h264".
        item.erase(std::remove_if(item.begin(), item.end(),
                       [](unsigned char c) { return std::isspace(c) != 0; }),
            item.end());
        if (!item.empty())
            items.push_back(std::move(item));
        start = comma + 1;
    }
    return items;
}

} // namespace

DemoPlatform DemoPlatform::read(const Config &config)
{
    DemoPlatform peer;
    peer.platform = config.text("demo-platform", peer.platform);
    peer.sasEnabled = config.flag("demo-sas");
    peer.wayland = config.flag("demo-wayland");
    peer.installed = flagSetting(config, "demo-installed", true);
    peer.fileClipboard = config.flag("demo-file-clipboard");
    peer.privacyMode = config.flag("demo-privacy-mode");
    // Keeps three cases apart: unset stays nullopt, "none" becomes an empty list, and anything
    // else is split at its commas.
    if (const auto impls = config.value("demo-privacy-impls"))
        peer.privacyImpls = *impls == "none" ? std::vector<std::string>() : commaList(*impls);
    const std::string driver = config.text("demo-idd");
    if (driver == "quorvane")
        peer.driver = Driver::own;
    else if (driver == "amyuni")
        peer.driver = Driver::other;
    else if (!driver.empty())
        logLine("demo-idd: ignoring \"" + driver + "\"");
    // Without a driver the setting is not read and the count stays 0, so no virtual display exists
    // that nothing could have plugged in.
    if (peer.driver != Driver::none) {
        peer.virtualDisplays = int(std::clamp<long long>(
            config.number("demo-virtual-displays", 0), 0, kMaxVirtualDisplays));
    }
    if (const auto codecs = config.value("demo-codecs")) {
        // A setting replaces the default "vp8" rather than adding to it. With "none", or with
        // unknown names alone, the list stays empty and codecInUse() falls back to VP9.
        peer.codecs.clear();
        for (std::string &codec : commaList(*codecs)) {
            if (std::find(std::begin(kAlternatives), std::end(kAlternatives), codec)
                != std::end(kAlternatives))
                peer.codecs.push_back(std::move(codec));
            else if (codec != "none")
                logLine("demo-codecs: ignoring \"" + codec + "\"");
        }
    }
    return peer;
}

nlohmann::ordered_json DemoPlatform::additions(const std::vector<int> &plugged) const
{
    nlohmann::ordered_json additions = nlohmann::ordered_json::object();
    additions["is_installed"] = installed;
    if (wayland)
        additions["is_wayland"] = true;
    if (fileClipboard)
        additions["has_file_clipboard"] = true;
    // An empty list still sends the key with an empty array; only an unset one leaves the key out.
    if (privacyImpls) {
        nlohmann::ordered_json pairs = nlohmann::ordered_json::array();
        // Each entry is a two-element array, such as ["privacy_mode_impl_mag",
        // "privacy_mode_impl_mag_tip"].
        for (const std::string &key : *privacyImpls)
            pairs.push_back({key, key + "_tip"});
        additions["supported_privacy_mode_impl"] = pairs;
    }
    // The value's type depends on the driver: with displays 1 and 3 plugged in, the first form
    // sends [1,3] and the second sends 2.
    if (driver == Driver::own) {
        additions["idd_impl"] = "quorvane_idd";
        additions["quorvane_virtual_displays"] = plugged;
    } else if (driver == Driver::other) {
        additions["idd_impl"] = "amyuni_idd";
        additions["amyuni_virtual_displays"] = plugged.size();
    }
    return additions;
}

nlohmann::ordered_json DemoPlatform::features() const
{
    return {{"privacy_mode", privacyMode}};
}

nlohmann::ordered_json DemoPlatform::alternativeCodecs() const
{
    nlohmann::ordered_json allowed = nlohmann::ordered_json::object();
    for (const char *codec : kAlternatives)
        allowed[codec] = std::find(codecs.begin(), codecs.end(), codec) != codecs.end();
    return allowed;
}

std::string DemoPlatform::codecInUse(const std::string &preference) const
{
    std::string codec = "vp9";
    // The match is exact and in lower case. With codecs {"vp8"}, "vp8" gives "VP8", while "av1" or
    // an empty preference gives "VP9".
    if (std::find(codecs.begin(), codecs.end(), preference) != codecs.end())
        codec = preference;
    std::transform(codec.begin(), codec.end(), codec.begin(),
        [](unsigned char c) { return char(std::toupper(c)); });
    return codec;
}

} // namespace quorvane::core
