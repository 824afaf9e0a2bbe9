/*
 * Turns the core's text settings into the values that shape the demo peer. Reading starts from the
 * struct's defaults and replaces them with what the settings give, pulling numbers into range on
 * the way. A display list is cut at its commas and each piece is parsed and range-checked, so an
 * unusable piece costs only itself.
 */
#include "DemoPeerConfig.h"

#include <algorithm>
#include <charconv>

#include "Config.h"
#include "CoreLog.h"

namespace quorvane::core {

namespace {

std::optional<int> parseInt(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be the number: "12px" stops at the "p" and gives nothing, as do an
    // empty text, a leading space and a value too large for int.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::vector<FrameSize> parseDisplays(std::string_view list)
{
    std::vector<FrameSize> sizes;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        if (const auto size = DemoPeerConfig::parseSize(item))
            sizes.push_back(*size);
        else
            logLine("demo-displays: ignoring \"" + std::string(item) + "\"");
        // Without a comma the item was the whole list, and npos + 1 would wrap to 0 and repeat it
        // forever, so the list is emptied instead.
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    return sizes;
}

} // namespace

bool DemoPeerConfig::fits(FrameSize size)
{
    return size.width > 0 && size.height > 0 && size.width <= kMaxWidth
        && size.height <= kMaxHeight;
}

std::optional<FrameSize> DemoPeerConfig::parseSize(std::string_view text)
{
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos)
        return std::nullopt;
    // "1920x1080" splits at the first x into 1920 and 1080; "1920x1080x2" leaves "1080x2" as the
    // height, which parseInt refuses.
    const auto width = parseInt(text.substr(0, x));
    const auto height = parseInt(text.substr(x + 1));
    if (!width || !height || !fits({*width, *height}))
        return std::nullopt;
    return FrameSize {*width, *height};
}

bool DemoPeerConfig::acceptsPassword(const std::string &given) const
{
    if (password.empty())
        return true;
    // A length mismatch is recorded up front, since the loop runs over the given text only and
    // would accept a mere beginning of the password. The modulo keeps the index inside the
    // password when the given text is longer.
    unsigned char diff = given.size() == password.size() ? 0 : 1;
    for (std::size_t i = 0; i < given.size(); ++i)
        diff |= static_cast<unsigned char>(given[i] ^ password[i % password.size()]);
    return diff == 0;
}

DemoPeerConfig DemoPeerConfig::read(const Config &config)
{
    DemoPeerConfig peer;
    if (const auto list = config.value("demo-displays")) {
        std::vector<FrameSize> sizes = parseDisplays(*list);
        // A list with no usable size leaves the default display in place, so the peer has at least
        // one.
        if (!sizes.empty())
            peer.displays = std::move(sizes);
    }
    const long long fps = config.number("demo-fps", peer.fps);
    // The cap is applied as long long, before the narrowing to int: 5000000000 becomes 1000, while
    // a negative rate falls back to the default.
    peer.fps = fps < 0 ? peer.fps : int(std::min<long long>(fps, kMaxFps));
    peer.password = config.text("demo-password");
    peer.secondFactor = config.text("demo-2fa");
    const long long cursorMs = config.number("demo-cursor-ms", peer.cursorPeriod.count());
    peer.cursorPeriod = std::chrono::milliseconds(std::max(cursorMs, 0LL));
    const auto delay = [&config](const char *name) {
        return std::chrono::milliseconds(
            std::clamp<long long>(config.number(name, 0), 0, kMaxDelay.count()));
    };
    peer.connectDelay = delay("demo-connect-ms");
    peer.firstFrameDelay = delay("demo-first-frame-ms");
    peer.version = config.text("demo-version", peer.version);
    peer.shell = config.text("demo-shell", peer.shell);
    peer.filesRoot = config.text(
        "demo-files-dir", (std::filesystem::path(config.dataDir()) / "demo-peer-files").string());
    peer.useTextureRender = config.flag("use-texture-render");
    peer.printJob = config.flag("demo-print-job");
    peer.platform = DemoPlatform::read(config);
    return peer;
}

} // namespace quorvane::core
