/// The host channel's one method, "bumpMouse": it moves the system pointer by (dx, dy) and
/// answers whether it could. Arguments come as the engine's standard codec decodes them; only
/// 32-bit integers count as coordinates. Qt-free and Win32-free.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace runner {

/// A value of the engine's standard method codec (the kinds this channel meets).
struct HostValue;
struct HostMapEntry;
using HostList = std::vector<HostValue>;
using HostMap = std::vector<HostMapEntry>;
struct HostValue {
    std::variant<std::monostate, bool, int32_t, int64_t, double, std::string, HostList, HostMap>
        value;
};
struct HostMapEntry {
    HostValue key;
    HostValue value;
};

/// The channel's name; the application opens the same one.
inline constexpr std::string_view kHostChannelName = "com.velthar.runner/host";
inline constexpr std::string_view kBumpMouseMethod = "bumpMouse";

struct PointerDelta {
    int32_t dx = 0;
    int32_t dy = 0;
    bool operator==(const PointerDelta &) const = default;
};

/// {"dx": int, "dy": int} or [dx, dy]; a missing coordinate or one of another type is 0, and
/// any other argument moves nothing.
PointerDelta readBumpMouseArguments(const HostValue &arguments);

struct PointerPosition {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const PointerPosition &) const = default;
};

/// The system pointer.
class SystemPointer
{
public:
    virtual ~SystemPointer() = default;
    /// Nothing when the position cannot be read.
    virtual std::optional<PointerPosition> position() = 0;
    virtual void moveTo(PointerPosition position) = 0;
};

/// Where a relative move lands, summed in 64 bits and kept within the 32-bit range.
PointerPosition relativeTarget(PointerPosition from, PointerDelta delta);

/// Moves the pointer by `delta`: false, moving nothing, when its position cannot be read.
bool moveCursorRelative(SystemPointer &pointer, PointerDelta delta);

/// The channel's answer: success with a value, or "not implemented" for another method.
struct HostReply {
    bool implemented = false;
    HostValue result;
};
HostReply handleHostChannelCall(
    std::string_view method, const HostValue &arguments, SystemPointer &pointer);

} // namespace runner
